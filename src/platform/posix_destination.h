// Where a file created under a name lands on POSIX: the file that the name
// reaches, or the entry that creating it adds at the end of its links.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace halvorn {

// The file that a name reaches (its device, inode and type), or, when it
// reaches none yet, the directory (device and inode) and the entry in it
// that creating the name adds.
struct Destination {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;    // the file's type and permissions; 0 for an entry not yet made
  std::string entry;  // empty for a file that exists
};

// Where opening `name` with O_CREAT, links followed, would write; none when
// that cannot be told (a look the system refuses, a loop of links, a
// directory on the way that is missing).
std::optional<Destination> destinationOf(const std::string& name);

// True when files created under two names, first one and then the other,
// would be one regular file, the first one's bytes lost to the second.
bool oneWrittenFile(const Destination& first, const Destination& second);

}  // namespace halvorn
