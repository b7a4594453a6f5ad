// Loads an object file with the Halvorn library and prints its image, its
// procedure entries and its summary; a file the loader refuses gets every
// diagnostic instead. Then writes the image back as an object file of its
// own for another load address, loads that, and compares the two images
// and tables.
#include <halvorn/halvorn.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: print-image OBJECTFILE\n");
    return 2;
  }
  try {
    const halvorn::LoadResult result = halvorn::loadFile(argv[1]);
    if (!result.loads) {
      std::printf("%s: refused at line %d\n", argv[1], *result.failedLine);
      for (const halvorn::Diagnostic& d : result.diagnostics) {
        std::printf("%s:%d:%d: %s: %s [%s]\n", argv[1], d.line, d.column.value_or(0),
                    std::string(halvorn::severityName(d.severity)).c_str(), d.message.c_str(), d.code.c_str());
      }
      return 1;
    }
    std::printf("image:");
    for (const std::uint8_t byte : result.image) std::printf(" %02X", byte);
    std::printf("\n");
    for (const halvorn::ProcedureEntry& entry : result.entries) {
      const std::string name(entry.name.begin(), entry.name.end());
      std::printf("entry %d %s at $%04X\n", entry.number, name.c_str(), static_cast<unsigned>(entry.address));
    }
    std::printf("%s", halvorn::infoText(halvorn::imageInfo(result)).c_str());

    // The image and its entries, moved to another load address: the same
    // code, every entry as far from the image's start as before.
    constexpr std::int32_t againAt = 0x1000;
    std::vector<halvorn::ProcedureEntry> moved = result.entries;
    for (halvorn::ProcedureEntry& entry : moved) entry.address += againAt - *result.imageFirst;
    const std::string object = halvorn::writeImage(result.image, moved, againAt);
    const halvorn::LoadResult again = halvorn::load(object, againAt, "copy.obj");
    const bool same = again.image == result.image && again.entries == moved;
    std::printf("written again: %zu bytes, %s at $%04X, %zu diagnostics, %s\n", object.size(),
                again.loads ? "loads" : "refused", static_cast<unsigned>(againAt), again.diagnostics.size(),
                same ? "the same image and entries" : "another image");
    return again.loads && again.diagnostics.empty() && same ? 0 : 1;
  } catch (const halvorn::FileError& error) {
    std::fprintf(stderr, "print-image: %s\n", error.what());
    return 2;
  }
}
