// The text report's --map: the store's layout in a few lines before each
// summary line, its marks where the code lies, the image's range and the
// room left below the positions the loader keeps free.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "checker/checker_outcome.h"
#include "record_builders.h"

namespace halvorn::testing {
namespace {

const std::string key =
    "store $0000..$FFFF, a mark for each 1024 positions: # code, + code from the refused record on, ! a fault";
const std::string scale = " $0000           $4000           $8000           $C000       $FFFF";

TEST(StoreMapText, TheStoresLayoutBeforeEachSummaryLine) {
  // 40 bytes fill the first mark to its end from $03D8; a refused record
  // (its checksum wrong) and one after the stop lie in the second; a fix-up
  // outside the store, after the stop, is marked in the last. From $03F0
  // the first record reaches into the second mark, whose code wins over
  // the refused one's.
  const std::string spans = line(codeRecord(std::vector<int>(40, 0xEA))) + line("P104A9008DC6") +
                            line(codeRecord(std::vector<int>(60, 2))) + line(fixupRecord(0xFC30, 1)) + line("P9");
  const struct {
    std::vector<std::string> arguments;
    std::string object;
    std::vector<std::string> map;
  } rows[] = {
      {{},
       EXAMPLE,
       {"|...........#....................................................|",
        "image $2FA3..$2FA6 (4 bytes), load address $2FA3",
        "the loader keeps $FFD8..$FFFF free (40 positions): room for 53297 more code bytes after PC $2FA6"}},
      {{},
       "",
       {"|................................................................|",
        "image $2FA3..$2FA3 (1 byte), load address $2FA3",
        "the loader keeps $FFD8..$FFFF free (40 positions): room for 53300 more code bytes after PC $2FA3"}},
      {{"--load-address", "$03D8"},
       spans,
       {"|#+.............................................................!|",
        "no image: the loader refuses the file, load address $03D8",
        "the loader keeps $FFD8..$FFFF free (40 positions): room for 64471 more code bytes after PC $0400"}},
      {{"--load-address", "$03F0"},
       spans,
       {"|##.............................................................!|",
        "no image: the loader refuses the file, load address $03F0",
        "the loader keeps $FFD8..$FFFF free (40 positions): room for 64447 more code bytes after PC $0418"}},
      // The bytes that run into the free top: the fault where they end.
      {{"--load-address", "$FFD5"},
       line(codeRecord({0xA9, 0x00, 0x8D})) + line("P9"),
       {"|...............................................................!|",
        "no image: the loader refuses the file, load address $FFD5",
        "the loader keeps $FFD8..$FFFF free (40 positions): room for 2 more code bytes after PC $FFD5"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.object);
    std::vector<std::string> arguments = row.arguments;
    arguments.insert(arguments.begin(), "--map");
    arguments.push_back("p.obj");
    const CheckerOutcome run = checkWith(arguments, {{"p.obj", row.object}});
    std::string expected = "p.obj: " + key + "\np.obj: " + scale + "\n";
    for (const std::string& mapLine : row.map) expected += "p.obj: " + mapLine + "\n";
    const std::size_t at = run.output.find("p.obj: store ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string summary = run.output.substr(run.output.rfind("p.obj: ", run.output.size() - 2));
    EXPECT_EQ(run.output.substr(at, run.output.size() - at - summary.size()), expected);
    EXPECT_TRUE(summary.starts_with("p.obj: loads: ") || summary.starts_with("p.obj: refused: ")) << summary;
    // Without --map, the same report but those lines.
    const std::vector<std::string> plainArguments(arguments.begin() + 1, arguments.end());
    EXPECT_EQ(checkWith(plainArguments, {{"p.obj", row.object}}).output, run.output.substr(0, at) + summary);
  }
}

}  // namespace
}  // namespace halvorn::testing
