"""Loads an object file with the Halvorn module and prints its image and
procedure entries; a file the loader refuses gets every diagnostic instead.
Then writes the image back as an object file of its own and checks that it
loads clean at another address."""

import sys

import halvorn


def main(path):
    try:
        result = halvorn.load(path)
    except OSError as error:
        print(f"print-image: {error}", file=sys.stderr)
        return 2
    if not result.loads:
        print(f"{path}: refused at line {result.failed_line}")
        for d in result.diagnostics:
            print(f"{path}:{d.line}:{d.column or 0}: {d.severity}: {d.message} [{d.code}]")
        return 1
    print("image:", " ".join(f"{byte:02X}" for byte in result.image))
    for number, name, address in result.entries:
        print(f"entry {number} {name.decode('latin-1')} at ${address:04X}")

    # The image less the byte past the code, written again: fix-ups are applied already.
    entries = [(number, name, address - result.image_first) for number, name, address in result.entries]
    written = halvorn.write_object(result.image[:-1], entries)
    again = halvorn.load(written, 0x1000, "copy.obj")
    print(f"written again: {len(written)} bytes, {'loads' if again.loads else 'refused'} at $1000, "
          f"{len(again.diagnostics)} diagnostics")
    return 0 if again.loads and not again.diagnostics else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: print_image.py OBJECTFILE")
    sys.exit(main(sys.argv[1]))
