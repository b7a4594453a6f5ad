"""A bytes-like argument read as the caller sees it, the bytes that
bytes(view) gives, whatever its layout: a view with a step, a reversed one,
items of two bytes, two dimensions; never the raw memory under it."""

import array
import ctypes
import mmap
import sys

import pytest

import halvorn
from conftest import EXAMPLES

OBJECT = (EXAMPLES / "procedures.obj").read_bytes()


def spread(data, other=b"x"):
    """`data` with `other` after each byte: its bytes at the even places."""
    return bytes(byte for pair in zip(data, other * len(data)) for byte in pair)


def views(data):
    """(what, view) for views whose bytes are `data`, of an even length."""
    assert len(data) % 2 == 0
    half = len(data) // 2
    pairs = [data[k:k + 2] for k in range(0, len(data), 2)]
    rows = data[:half] + b"x" * half + data[half:] + b"x" * half
    made = [
        ("bytes", data),
        ("bytearray", bytearray(data)),
        ("memoryview", memoryview(data)),
        ("every second byte", memoryview(spread(data))[::2]),
        ("reversed", memoryview(data[::-1])[::-1]),
        ("reversed, every second byte", memoryview(spread(data[::-1]))[-2::-2]),
        ("items of two bytes", memoryview(array.array("H", data))),
        ("every second item of two bytes", memoryview(b"".join(pair + b"xy" for pair in pairs)).cast("H")[::2]),
        ("two dimensions", memoryview(data).cast("B", (2, half))),
        ("every second row", memoryview(rows).cast("B", (4, half))[::2]),
    ]
    for what, view in made:
        assert bytes(view) == data, what
    return made


OBJECT_VIEWS = views(OBJECT if len(OBJECT) % 2 == 0 else OBJECT + b"\n")
CODE_VIEWS = views(bytes(range(200)))


@pytest.mark.parametrize("what, view", OBJECT_VIEWS, ids=[what for what, _ in OBJECT_VIEWS])
def test_load_reads_the_bytes_the_view_shows(what, view):
    expected = halvorn.load(bytes(view), 0x1234, "procedures.obj")
    assert expected.loads and expected.entries
    result = halvorn.load(view, 0x1234, "procedures.obj")
    assert result.loader_output == expected.loader_output
    assert (result.image, result.table, result.entries) == (expected.image, expected.table, expected.entries)
    assert [(d.line, d.code) for d in result.diagnostics] == [(d.line, d.code) for d in expected.diagnostics]


@pytest.mark.parametrize("what, view", CODE_VIEWS, ids=[what for what, _ in CODE_VIEWS])
def test_write_object_reads_the_bytes_the_view_shows(what, view):
    assert halvorn.write_object(view, [(1, b"ONE", 3)], [(4, 0x0102)], 17) == \
        halvorn.write_object(bytes(view), [(1, b"ONE", 3)], [(4, 0x0102)], 17)


def test_an_entry_name_reads_as_the_view_shows():
    for name in (memoryview(spread(b"MAIN"))[::2], memoryview(b"NIAM")[::-1], memoryview(array.array("H", b"MAIN"))):
        assert halvorn.write_object(b"ab", [(0, name, 0)]) == halvorn.write_object(b"ab", [(0, b"MAIN", 0)])


def test_an_empty_view_of_any_layout_is_the_empty_object_file():
    expected = halvorn.load(b"", name="empty.obj")
    empties = (bytearray(), memoryview(b"abc")[3:], memoryview(b"abc")[::-1][3:],
               memoryview(bytes(8)).cast("B", (2, 4))[2:])
    for view in empties:
        result = halvorn.load(view, name="empty.obj")
        assert (result.loads, result.image, result.loader_output) == \
            (expected.loads, expected.image, expected.loader_output)
        assert halvorn.write_object(view) == halvorn.write_object(b"")


@pytest.mark.skipif(sys.platform == "win32", reason="mprotect")
def test_a_reversed_view_at_the_end_of_a_mapping_reads_inside_it():
    """The page after the mapping made unreadable: one byte read past the view is a crash."""
    page, no_access = mmap.PAGESIZE, 0
    area = mmap.mmap(-1, 2 * page)
    libc = ctypes.CDLL(None, use_errno=True)
    libc.mprotect.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int]
    start = ctypes.addressof(ctypes.c_char.from_buffer(area))
    assert libc.mprotect(start + page, page, no_access) == 0, ctypes.get_errno()
    try:
        area[page - len(OBJECT):page] = OBJECT[::-1]
        with memoryview(area)[page - len(OBJECT):page][::-1] as view:
            assert halvorn.load(view).image == halvorn.load(OBJECT).image
            assert halvorn.write_object(view) == halvorn.write_object(OBJECT)
    finally:
        libc.mprotect(start + page, page, mmap.PROT_READ | mmap.PROT_WRITE)
        area.close()
