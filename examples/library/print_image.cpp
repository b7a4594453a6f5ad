// Loads an object file with the Halvorn library and prints its image and
// procedure entries; a file the loader refuses gets every diagnostic
// instead. Then writes the image back as an object file of its own and
// checks that it loads clean at another address.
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
    std::vector<halvorn::EntryPoint> entries;
    for (const halvorn::ProcedureEntry& entry : result.entries) {
      const std::string name(entry.name.begin(), entry.name.end());
      std::printf("entry %d %s at $%04X\n", entry.number, name.c_str(), static_cast<unsigned>(entry.address));
      entries.push_back({entry.number, name, entry.address - *result.imageFirst});
    }

    // The image less the byte past the code, written again: fix-ups are applied already.
    const std::vector<std::uint8_t> code(result.image.begin(), result.image.end() - 1);
    const std::string object = halvorn::writeObject(code, entries);
    const halvorn::LoadResult again = halvorn::load(object, 0x1000, "copy.obj");
    std::printf("written again: %zu bytes, %s at $1000, %zu diagnostics\n", object.size(),
                again.loads ? "loads" : "refused", again.diagnostics.size());
    return again.loads && again.diagnostics.empty() ? 0 : 1;
  } catch (const halvorn::FileError& error) {
    std::fprintf(stderr, "print-image: %s\n", error.what());
    return 2;
  }
}
