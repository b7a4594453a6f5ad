// The memory map of one object file in plain characters, for a terminal or
// a log (the text report's --map, and the HTML page beside its drawing):
//   store $0000..$FFFF, a mark for each 1024 positions: # code, + code from the refused record on, ! a fault
//    $0000           $4000           $8000           $C000       $FFFF
//   |...........#....................................................|
//   image $2FA3..$2FA6 (4 bytes), load address $2FA3
//   the loader keeps $FFD8..$FFFF free (40 positions): room for 53297 more code bytes after PC $2FA6
#pragma once

#include <string>
#include <vector>

#include "checker/store_map.h"

namespace halvorn::checker {

// The map's lines, without line ends.
std::vector<std::string> storeMapLines(const StoreMap& map);

}  // namespace halvorn::checker
