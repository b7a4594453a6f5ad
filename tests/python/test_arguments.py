"""Argument errors: ValueError for a range, TypeError for a kind, each
naming the argument; OSError with its errno for a path that cannot be read."""

import errno

import pytest

import halvorn
from conftest import EXAMPLES


@pytest.mark.parametrize("call, kind, message", [
    (lambda: halvorn.load(b"", -1), ValueError, "load_address: -1 is outside 0..65535"),
    (lambda: halvorn.load(b"", 65536), ValueError, "load_address: 65536 is outside 0..65535"),
    (lambda: halvorn.load(b"", 1 << 80), ValueError, "load_address: "),
    (lambda: halvorn.load(b"", "4096"), TypeError, "load_address: expected int, not str"),
    (lambda: halvorn.load(12), TypeError, "data: expected a bytes-like object, str or os.PathLike, not int"),
    (lambda: halvorn.load(b"", name=3), TypeError, "name: expected str or bytes, not int"),
    (lambda: halvorn.write_object("text"), TypeError, "code: expected a bytes-like object, not str"),
    (lambda: halvorn.write_object(b"ab", record_bytes=0), ValueError, "record_bytes: 0 is outside 1..63"),
    (lambda: halvorn.write_object(b"ab", record_bytes=2.0), TypeError, "record_bytes: expected int, not float"),
    (lambda: halvorn.write_object(b"ab", [(100, b"X", 0)]), ValueError, "entries: number 100 is outside 0..99"),
    (lambda: halvorn.write_object(b"ab", [(1, b"X", 0), (1, b"Y", 0)]), ValueError, "entries: number 1 is given twice"),
    (lambda: halvorn.write_object(b"ab", [(1, b"NINEBYTES", 0)]), ValueError, "entries: entry 1: the name holds 9 bytes"),
    (lambda: halvorn.write_object(b"ab", [(1, b"A\r", 0)]), ValueError, "entries: entry 1: the name holds a CR, LF or Ctrl-Z"),
    (lambda: halvorn.write_object(b"ab", [(1, "\xe9", 0)]), ValueError, "entries: a name given as str must be ASCII"),
    (lambda: halvorn.write_object(b"ab", [(1, b"X", 3)]), ValueError, "entries: entry 1: offset 3 lies outside"),
    (lambda: halvorn.write_object(b"ab", [(1, b"X")]), TypeError, "entries: expected tuples of 3, not of 2"),
    (lambda: halvorn.write_object(b"ab", 5), TypeError, "entries: expected an iterable of tuples, not int"),
    (lambda: halvorn.write_object(b"ab", fixups=[(2, 0)]), ValueError, "fixups: offset 2: both bytes must lie"),
    (lambda: halvorn.write_object(b"ab", fixups=[(0, 65536)]), ValueError, "fixups: value 65536 is outside 0..65535"),
    (lambda: halvorn.write_object(b"ab", fixups=[(0, None)]), TypeError, "fixups: expected int, not NoneType"),
    # An item, and a field of it, named by its position in the iteration.
    (lambda: halvorn.write_object(b"ab", [(1, b"X", 0), 5]), TypeError, "entries: expected tuples, not int (item 1)"),
    (lambda: halvorn.write_object(b"ab", [(1, 2, 0)]), TypeError,
     "entries: expected a bytes-like object, not int (the name of item 0)"),
    (lambda: halvorn.write_object(b"ab", [(1, b"X", 0), (2, "\xe9", 0)]), ValueError,
     "entries: a name given as str must be ASCII; give bytes for others (item 1)"),
    (lambda: halvorn.write_object(b"ab", [(1, b"X", "0")]), TypeError,
     "entries: expected int, not str (the offset of item 0)"),
    (lambda: halvorn.write_object(b"ab", fixups=[(0, 1), (0,)]), TypeError,
     "fixups: expected tuples of 2, not of 1 (item 1)"),
    (lambda: halvorn.write_object(b"ab", fixups=[(0, 1), (True, 0)]), TypeError,
     "fixups: expected int, not bool (the offset of item 1)"),
    (lambda: halvorn.write_object(b"ab", fixups=[(0, 1), (2**64, 0)]), ValueError,
     "fixups: offset 18446744073709551616 does not fit in 64 bits (item 1)"),
    (lambda: halvorn.load(b"", 10**5000), ValueError, "load_address: an int of 16610 bits does not fit in 64 bits"),
])
def test_argument_errors_name_the_argument(call, kind, message):
    with pytest.raises(kind) as raised:
        call()
    assert str(raised.value).startswith(message)


@pytest.mark.parametrize("value", [2**63, 2**64, -2**63 - 1, 2**200, 2**63 - 1, -2**63])
@pytest.mark.parametrize("call, argument", [
    (lambda value: halvorn.load(b"", value), "load_address"),
    (lambda value: halvorn.write_object(b"ab", record_bytes=value), "record_bytes"),
    (lambda value: halvorn.write_object(b"ab", [(value, b"X", 0)]), "entries"),
    (lambda value: halvorn.write_object(b"ab", [(1, b"X", value)]), "entries"),
    (lambda value: halvorn.write_object(b"ab", fixups=[(value, 0)]), "fixups"),
    (lambda value: halvorn.write_object(b"ab", fixups=[(0, value)]), "fixups"),
])
def test_a_number_at_or_beyond_the_64_bit_ends_is_refused_as_given(call, argument, value):
    """Not wrapped, nor clamped to a 64-bit end that the message would then name."""
    with pytest.raises(ValueError) as raised:
        call(value)
    message = str(raised.value)
    assert message.startswith(argument + ": ") and str(value) in message, message


def test_an_unreadable_path_is_an_os_error_with_its_errno(tmp_path):
    missing = tmp_path / "missing.obj"
    with pytest.raises(FileNotFoundError) as raised:
        halvorn.load(missing)
    assert raised.value.errno == errno.ENOENT
    assert raised.value.filename == str(missing)
    assert raised.value.strerror == "File not found"
    with pytest.raises(IsADirectoryError) as raised:
        halvorn.load(tmp_path)  # refused in the loader's words, and named for what it is
    assert raised.value.errno == errno.EISDIR and raised.value.strerror == "Access denied"


def test_bad_input_is_a_result_not_an_error(tmp_path):
    for data in (b"", bytes(range(256)), b"P" * 100000, b"\r\r\n\n", b"P1\x1a04A9\r\nP9"):
        result = halvorn.load(data, 0xFFFF)
        assert result.loader_output
        assert (result.image == b"") == (not result.loads)
    empty = tmp_path / "empty.obj"
    empty.write_bytes(b"")
    assert halvorn.load(empty).loads
    assert halvorn.load(EXAMPLES / "prog.obj").loads
