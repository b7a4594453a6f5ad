/*
 * Keeps files, console and links in maps and strings, so that a test can set them before a run and
 * read them after it. The console and file calls that can be made to fail first pass through
 * due(), which logs them and picks an injected failure; those that carry bytes end in moved(),
 * which adds the byte count to that same log entry. Names are followed through `links` by
 * reached() before a file is looked up or opened. Open files live in `open_`, and a handle is an
 * index into it.
 */
#include "platform/fake_platform.h"

#include <algorithm>
#include <cstring>

namespace halvorn::testing {

namespace {

// These are the numbers Windows gives these errors.
constexpr SystemCode accessDenied = 5;
constexpr SystemCode fileNotFound = 2;
constexpr SystemCode invalidHandle = 6;

// True when `name` matches `pattern`: "*" any run of bytes, "?" any one.
bool matches(std::string_view name, std::string_view pattern) {
  // The end of the recursion: a used-up pattern matches only a used-up name.
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // The star is tried against each length of run, the empty one and the whole name included. For
    // "*.obj" and "a.obj", a skip of 1 leaves ".obj" to match the rest of the pattern.
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (matches(name.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  if (name.empty() || (pattern[0] != '?' && pattern[0] != name[0])) return false;
  return matches(name.substr(1), pattern.substr(1));
}

}  // namespace

HeldName FakePlatform::held(std::string_view text) const {
  HeldName name{std::string(text)};
  for (char& c : name.text) {
    // With "\x80" lacked, "\x80mega.obj" becomes "?mega.obj" and is marked as not exact.
    if (lackedBytes.find(c) == std::string::npos) continue;
    c = '?';
    name.exact = false;
  }
  return name;
}

// The files of the map in the pattern's directory, in byte order as the map
// keeps them; directories are only in `directories`, never matched.
PatternMatches FakePlatform::matchingFiles(const std::string& pattern) {
  const std::size_t cut = pattern.find_last_of(separators);
  const std::size_t start = cut == std::string::npos ? 0 : cut + 1;
  const std::string_view folder = std::string_view(pattern).substr(0, start);
  PatternMatches found;
  for (const auto& [name, bytes] : files) {
    const std::string_view candidate(name);
    // A separator after the folder means a file further down, which the pattern does not reach.
    // The folder test also makes sure that the name is at least `start` long, which substr below
    // needs in order not to throw.
    if (!candidate.starts_with(folder) || candidate.find_first_of(separators, start) != std::string_view::npos) continue;
    if (matches(candidate.substr(start), std::string_view(pattern).substr(start))) found.names.push_back(held(name));
  }
  return found;
}

std::string FakePlatform::ansiToUtf8(std::string_view text) {
  std::string converted;
  for (std::size_t at = 0; at < text.size();) {
    // A lead byte at the very end of the text has no partner and is taken as a character of one
    // byte.
    const bool twoBytes = leads.find(text[at]) != std::string::npos && at + 1 < text.size();
    const std::string character(text.substr(at, twoBytes ? 2 : 1));
    const auto found = utf8OfAnsi.find(character);
    converted += found == utf8OfAnsi.end() ? character : found->second;
    at += character.size();
  }
  return converted;
}

std::string FakePlatform::systemMessage(SystemCode code) {
  const auto found = systemMessages.find(code);
  return found == systemMessages.end() ? std::string() : found->second;
}

std::optional<InjectedFailure> FakePlatform::due(Call call, const std::string& name) {
  // Logged before any failure is chosen, so a call that fails is in `calls` too.
  calls.push_back({call, name});
  std::optional<InjectedFailure> found;
  for (std::size_t i = 0; i < failures.size(); ++i) {
    const InjectedFailure& failure = failures[i];
    if (failure.call != call || (!failure.name.empty() && failure.name != name)) continue;
    // The count goes up for every matching failure, also once one has been found, so each keeps
    // its own count of calls; of several due at once, the first in the list wins. Counts are kept
    // by index in `failures`, so entries must not be moved or removed once calls have been made.
    if (seen_[i]++ == failure.occurrence && !found) found = failure;
  }
  return found;
}

IoResult FakePlatform::moved(IoResult result) {
  // Relies on due() having logged this very call last; no other call may be logged in between.
  calls.back().moved = result.count;
  return result;
}

std::vector<Call> FakePlatform::callKinds() const {
  std::vector<Call> kinds;
  for (const CallRecord& record : calls) kinds.push_back(record.call);
  return kinds;
}

FakePlatform::OpenFile* FakePlatform::find(FileHandle file) {
  // Entries are never erased, so a handle is not given out twice, and a closed one is found but
  // answered with null. The pointer returned holds until the next open adds to `open_`.
  if (file < 0 || static_cast<std::size_t>(file) >= open_.size()) return nullptr;
  OpenFile& entry = open_[static_cast<std::size_t>(file)];
  return entry.open ? &entry : nullptr;
}

std::vector<std::string> FakePlatform::commandLine() { return arguments; }

IoResult FakePlatform::writeStandardOutput(std::string_view bytes) {
  if (auto failure = due(Call::WriteStandardOutput, "")) {
    // The failure may still move bytes: a count of 3 writes "hel" of "hello". With a code of 0 it
    // is a success that took only part.
    const std::size_t count = std::min(failure->count, bytes.size());
    standardOutput.append(bytes.substr(0, count));
    return moved({count, failure->code});
  }
  standardOutput.append(bytes);
  return moved({bytes.size(), 0});
}

IoResult FakePlatform::writeStandardError(std::string_view bytes) {
  // Unlike standard output, a failure here moves nothing, whatever count it names.
  if (auto failure = due(Call::WriteStandardError, "")) return moved({0, failure->code});
  standardError.append(bytes);
  return moved({bytes.size(), 0});
}

IoResult FakePlatform::readStandardInput(char* buffer, std::size_t size) {
  if (auto failure = due(Call::ReadStandardInput, "")) return moved({0, failure->code});
  // At the end of the input the count is 0 with code 0, which is how the end shows. The position
  // must not pass the size, or the subtraction would wrap, so a test may add to the input between
  // reads but not shorten it.
  const std::size_t count = std::min({size, readBlockSize, standardInput.size() - inputPosition_});
  std::memcpy(buffer, standardInput.data() + inputPosition_, count);
  inputPosition_ += count;
  return moved({count, 0});
}

std::string FakePlatform::reached(const std::string& name) const {
  std::string file = name;
  // A loop of links ends somewhere on the loop.
  for (std::size_t hops = 0; hops <= links.size(); ++hops) {
    const auto link = links.find(file);
    if (link == links.end()) break;
    file = link->second;
  }
  return file;
}

// Directories are not in `files`, so a name known only as a directory does not exist here.
bool FakePlatform::fileExists(const std::string& name) { return files.count(reached(name)) != 0; }

OpenResult FakePlatform::openForReading(const std::string& name) {
  // A failure is matched against the name as given, before links are followed; read, write and
  // close match against the name of the file reached.
  if (auto failure = due(Call::OpenForReading, name)) return {-1, failure->code};
  const std::string file = reached(name);
  if (files.count(file) == 0) return {-1, fileNotFound};
  // A file held for writing cannot be read at the same time, while several readers of one file are
  // let through.
  const bool writing = std::any_of(open_.begin(), open_.end(), [&](const OpenFile& entry) {
    return entry.open && !entry.reading && entry.name == file;
  });
  if (writing) return {-1, accessDenied};
  open_.push_back({file, true});
  return {static_cast<FileHandle>(open_.size() - 1), 0};
}

// Looks only, so it is neither logged nor made to fail by `failures`.
SystemCode FakePlatform::writingRefusal(std::span<const std::string> names) {
  std::vector<std::string> before;
  for (const std::string& name : names) {
    // Passed over altogether: the name is neither refused nor kept for comparison with the others.
    if (unlookable.count(name) != 0) continue;
    const std::string file = reached(name);
    const bool reading = std::any_of(open_.begin(), open_.end(), [&](const OpenFile& entry) {
      return entry.open && entry.reading && entry.name == file;
    });
    // Refused if the file is being read, or if an earlier name in the list reaches it. With
    // "prog.proc" linked to "prog.bin", the second name finds "prog.bin" already in `before`.
    if (reading || std::find(before.begin(), before.end(), file) != before.end()) return accessDenied;
    before.push_back(file);
  }
  return 0;
}

OpenResult FakePlatform::createForWriting(const std::string& name) {
  if (auto failure = due(Call::CreateForWriting, name)) return {-1, failure->code};
  const std::string file = reached(name);
  // Has to come before the file is cleared, so that a refused creation leaves the old bytes. Open
  // for reading or for writing refuses alike.
  if (directories.count(file) != 0 || isOpen(file)) return {-1, accessDenied};
  // Makes the file when it is new and empties it when it is not.
  files[file].clear();
  open_.push_back({file, false});
  return {static_cast<FileHandle>(open_.size() - 1), 0};
}

IoResult FakePlatform::read(FileHandle file, char* buffer, std::size_t size) {
  OpenFile* entry = find(file);
  // The log comes before the handle is judged, so a read on a bad handle is recorded as well, with
  // an empty name.
  if (auto failure = due(Call::Read, entry ? entry->name : "")) return moved({0, failure->code});
  if (entry == nullptr || !entry->reading) return moved({0, invalidHandle});
  const std::string& bytes = files[entry->name];
  const std::size_t count = std::min({size, readBlockSize, bytes.size() - entry->position});
  std::memcpy(buffer, bytes.data() + entry->position, count);
  entry->position += count;
  return moved({count, 0});
}

IoResult FakePlatform::write(FileHandle file, std::string_view bytes) {
  OpenFile* entry = find(file);
  if (auto failure = due(Call::Write, entry ? entry->name : "")) {
    const std::size_t count = std::min(failure->count, bytes.size());
    if (entry != nullptr) files[entry->name].append(bytes.substr(0, count));
    return moved({count, failure->code});
  }
  if (entry == nullptr || entry->reading) return moved({0, invalidHandle});
  files[entry->name].append(bytes);
  return moved({bytes.size(), 0});
}

SystemCode FakePlatform::close(FileHandle file) {
  OpenFile* entry = find(file);
  // An injected failure leaves the file open, so isOpen() still tells true afterwards.
  if (auto failure = due(Call::Close, entry ? entry->name : "")) return failure->code;
  if (entry == nullptr) return invalidHandle;
  entry->open = false;
  return 0;
}

bool FakePlatform::isOpen(const std::string& name) const {
  const std::string file = reached(name);
  return std::any_of(open_.begin(), open_.end(),
                     [&](const OpenFile& entry) { return entry.open && entry.name == file; });
}

}  // namespace halvorn::testing
