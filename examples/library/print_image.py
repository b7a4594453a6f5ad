"""Loads an object file with the Halvorn module and prints its image, its
procedure entries and its summary; a file the loader refuses gets every
diagnostic instead. Then writes the image back as an object file of its own
for another load address, loads that, and compares the two images and
tables."""

import sys

import halvorn

AGAIN_AT = 0x1000


def main(path: str) -> int:
    try:
        result = halvorn.load(path)
    except OSError as error:
        print(f"print-image: {error}", file=sys.stderr)
        return 2
    if not result.loads or result.image_first is None:
        print(f"{path}: refused at line {result.failed_line}")
        for d in result.diagnostics:
            print(f"{path}:{d.line}:{d.column or 0}: {d.severity}: {d.message} [{d.code}]")
        return 1
    print("image:", " ".join(f"{byte:02X}" for byte in result.image))
    for number, name, address in result.entries:
        print(f"entry {number} {name.decode('latin-1')} at ${address:04X}")
    print(halvorn.info_text(result), end="")

    # The image and its entries, moved to another load address: the same
    # code, every entry as far from the image's start as before.
    moved = [(number, name, address - result.image_first + AGAIN_AT) for number, name, address in result.entries]
    written = halvorn.write_image(result.image, moved, AGAIN_AT)
    again = halvorn.load(written, AGAIN_AT, "copy.obj")
    same = again.image == result.image and again.entries == [halvorn.Entry(*entry) for entry in moved]
    print(f"written again: {len(written)} bytes, {'loads' if again.loads else 'refused'} at ${AGAIN_AT:04X}, "
          f"{len(again.diagnostics)} diagnostics, {'the same image and entries' if same else 'another image'}")
    return 0 if again.loads and not again.diagnostics and same else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: print_image.py OBJECTFILE")
    sys.exit(main(sys.argv[1]))
