"""write_object: what it writes loads back to the code, fix-ups applied,
with every entry where it was put and no diagnostic, for random arguments."""

from hypothesis import given, settings, strategies as st

import halvorn
from conftest import EXAMPLES

NAME_BYTES = st.binary(max_size=8).filter(lambda name: not set(name) & {0x0D, 0x0A, 0x1A})


@st.composite
def objects(draw):
    code = draw(st.binary(max_size=700))
    numbers = draw(st.lists(st.integers(0, 99), unique=True, max_size=6))
    entries = [(number, draw(NAME_BYTES), draw(st.integers(0, len(code)))) for number in numbers]
    fixups = []
    if code:
        # The last offset sets the byte past the code, which the image holds too.
        fixups = draw(st.lists(st.tuples(st.integers(0, len(code) - 1), st.integers(0, 0xFFFF)), max_size=6))
    record_bytes = draw(st.integers(1, 63))
    load_address = draw(st.integers(0, 65495 - len(code)))
    return code, entries, fixups, record_bytes, load_address


@settings(max_examples=300, deadline=None)
@given(objects())
def test_what_it_writes_loads_back_clean(arguments):
    code, entries, fixups, record_bytes, load_address = arguments
    result = halvorn.load(halvorn.write_object(code, entries, fixups, record_bytes), load_address)
    assert result.loads
    assert result.diagnostics == []
    image = bytearray(code) + b"\0"
    for offset, value in fixups:
        image[offset:offset + 2] = value.to_bytes(2, "big")
    assert result.image == bytes(image)
    for number, name, offset in entries:
        address = load_address + offset
        assert result.table[2 * number:2 * number + 2] == address.to_bytes(2, "little")
        assert (number, name.ljust(8, b" "), address) in [tuple(entry) for entry in result.entries]


def test_the_shipped_example_as_it_stands():
    written = halvorn.write_object(b"\xa9\x00\x8d", [(0, "MAINPROG", 0)], [(1, 0x1234)])
    assert written == (EXAMPLES / "prog.obj").read_bytes()
