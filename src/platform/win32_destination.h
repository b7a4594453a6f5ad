// Where a file created under a name lands on Windows: the file that the name
// reaches, or the entry that creating it adds at the end of its links.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace halvorn {

// The disk file that a name reaches (its volume and file index), or, when it
// reaches none yet, the directory (volume and index) and the entry in it
// that creating the name adds.
struct Destination {
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  std::wstring entry;  // empty for a file that exists
};

// Where creating `name` (CREATE_ALWAYS, links followed) would write; none
// when that cannot be told (a look the system refuses, a directory or device
// under the name, a loop of links, a directory on the way that is missing).
std::optional<Destination> destinationOf(const std::wstring& name);

// True when files created under two names, first one and then the other,
// would be one file, the first one's bytes lost to the second; entries are
// named alike in either case, as the file system takes them.
bool oneWrittenFile(const Destination& first, const Destination& second);

}  // namespace halvorn
