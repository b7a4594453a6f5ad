#include "platform/win32_destination.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/windows_api.h"

namespace halvorn {

namespace {

constexpr DWORD anySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The most reparse points that the system follows on one name.
constexpr int maxLinks = 63;

// The head of a symbolic link's reparse data, as the file system gives it;
// the SDK's headers leave its declaration to the driver kit.
struct SymbolicLinkData {
  DWORD tag;
  WORD dataLength;
  WORD reserved;
  WORD substituteOffset;  // the target, in bytes from the end of this head
  WORD substituteLength;
  WORD printOffset;
  WORD printLength;
  DWORD flags;
};
// The flag of a target named relative to the link's directory.
constexpr DWORD relativeTarget = 1;

// A handle opened only to be looked at, closed when it goes.
class LookingHandle {
 public:
  LookingHandle(const std::wstring& path, DWORD flags)
      : handle_(CreateFileW(path.c_str(), 0, anySharing, nullptr, OPEN_EXISTING, flags, nullptr)),
        code_(handle_ == INVALID_HANDLE_VALUE ? GetLastError() : 0) {}
  ~LookingHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  LookingHandle(const LookingHandle&) = delete;
  LookingHandle& operator=(const LookingHandle&) = delete;

  HANDLE get() const { return handle_; }
  // The code of a failed open, or 0.
  DWORD code() const { return code_; }

 private:
  HANDLE handle_;
  DWORD code_;
};

// `path` as the system reads it: absolute, "." and ".." taken out, the
// trailing dots and blanks of its last name dropped; empty when it fails.
std::wstring fullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  return full;
}

// The volume and index of the file open as `handle`, when it is a disk file
// (a directory when `directory`, else no directory).
std::optional<Destination> identityOf(HANDLE handle, bool directory) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information)) return std::nullopt;
  if (((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != directory) return std::nullopt;
  const std::uint64_t index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return Destination{information.dwVolumeSerialNumber, index, {}};
}

// Where the last "\" of the full path `path` is, or npos.
std::size_t lastSeparator(const std::wstring& path) { return path.rfind(L'\\'); }

// The target of the symbolic link open as `link` (at the full path
// `linkPath`) as a path to look at; empty when it is no symbolic link (a
// junction under a file's name is a directory, which no creation makes a
// file) or its target is of a form not followed here.
std::wstring linkTarget(HANDLE link, const std::wstring& linkPath) {
  alignas(DWORD) char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
  DWORD got = 0;
  if (!DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, sizeof buffer, &got, nullptr)) return {};
  SymbolicLinkData head{};
  if (got < sizeof head) return {};
  std::memcpy(&head, buffer, sizeof head);
  const std::size_t start = sizeof head + head.substituteOffset;
  if (head.tag != IO_REPARSE_TAG_SYMLINK || start + head.substituteLength > got) return {};
  std::wstring target(head.substituteLength / sizeof(wchar_t), L'\0');
  std::memcpy(target.data(), buffer + start, target.size() * sizeof(wchar_t));
  if (target.empty()) return {};

  if ((head.flags & relativeTarget) != 0) {
    const std::size_t cut = lastSeparator(linkPath);
    if (cut == std::wstring::npos) return {};
    if (target.front() != L'\\') return fullPath(linkPath.substr(0, cut + 1) + target);
    // "\dir\file" starts at the root of the link's drive.
    const bool onDrive = linkPath.size() > 2 && linkPath[1] == L':';
    return onDrive ? fullPath(linkPath.substr(0, 2) + target) : std::wstring();
  }
  // An absolute target is named as the system's object manager names it.
  constexpr std::wstring_view dosDevices = L"\\??\\";
  constexpr std::wstring_view uncShare = L"\\??\\UNC\\";
  const std::wstring_view name(target);
  if (name.starts_with(uncShare)) return fullPath(L"\\\\" + std::wstring(name.substr(uncShare.size())));
  if (!name.starts_with(dosDevices)) return {};
  const std::wstring rest(name.substr(dosDevices.size()));
  // A drive's path reads as any other; a volume's only as it stands.
  if (rest.size() > 2 && rest[1] == L':' && rest[2] == L'\\') return fullPath(rest);
  return L"\\\\?\\" + rest;
}

// The entry that creating the full path `path` adds, following its dangling
// symbolic links one by one: a link that leads to no file is followed by
// the creation, which makes the file at the link chain's end.
std::optional<Destination> newEntryOf(std::wstring path) {
  for (int links = 0; links <= maxLinks && !path.empty(); ++links) {
    const LookingHandle link(path, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
    if (link.get() != INVALID_HANDLE_VALUE) {
      path = linkTarget(link.get(), path);
      continue;
    }
    if (link.code() != ERROR_FILE_NOT_FOUND) return std::nullopt;
    // No entry of that name: the directory before it holds the new one.
    const std::size_t cut = lastSeparator(path);
    if (cut == std::wstring::npos || cut + 1 == path.size()) return std::nullopt;
    const LookingHandle directory(path.substr(0, cut + 1), FILE_FLAG_BACKUP_SEMANTICS);
    if (directory.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<Destination> destination = identityOf(directory.get(), true);
    if (destination) destination->entry = path.substr(cut + 1);
    return destination;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Destination> destinationOf(const std::wstring& name) {
  const std::wstring path = fullPath(name);
  if (path.empty()) return std::nullopt;
  const LookingHandle file(path, 0);
  if (file.get() != INVALID_HANDLE_VALUE) return identityOf(file.get(), false);
  if (file.code() != ERROR_FILE_NOT_FOUND) return std::nullopt;
  return newEntryOf(path);
}

bool oneWrittenFile(const Destination& first, const Destination& second) {
  if (first.volume != second.volume || first.index != second.index) return false;
  if (first.entry.empty() || second.entry.empty()) return first.entry.empty() && second.entry.empty();
  constexpr std::size_t longest = INT_MAX;
  if (first.entry.size() > longest || second.entry.size() > longest) return false;
  return CompareStringOrdinal(first.entry.data(), static_cast<int>(first.entry.size()), second.entry.data(),
                              static_cast<int>(second.entry.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace halvorn
