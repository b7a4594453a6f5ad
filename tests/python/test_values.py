"""Results as values: they compare, show and pickle as values do, the small
ones unpack as the named tuples they are, and the module's functions pickle
by reference, so that a process pool runs them."""

import inspect
import pathlib
import pickle
from concurrent.futures import ProcessPoolExecutor

import pytest

import halvorn
from conftest import EXAMPLES, load_address


def test_a_result_equals_the_same_load_and_survives_pickling(example):
    path = EXAMPLES / f"{example}.obj"
    result = halvorn.load(path, load_address(example))
    assert result == halvorn.load(path, load_address(example))
    again = pickle.loads(pickle.dumps(result))
    assert again == result
    assert again.records == result.records and list(again.records) == list(result.records)
    for field in ("loads", "image", "table", "image_first", "image_last", "entries", "loader_output", "failed_line",
                  "diagnostics", "fixups"):
        assert getattr(again, field) == getattr(result, field), field
    assert halvorn.load(path, 0) != result or result.image_first in (None, 0)


def test_results_that_differ_compare_unequal():
    base = halvorn.load(EXAMPLES / "prog.obj")
    assert base != halvorn.load(EXAMPLES / "prog.obj", 0x1000)
    assert base != halvorn.load(EXAMPLES / "prog.obj", records=False)
    assert base != halvorn.load(b"P9\r\n")
    assert base != "not a result"


def test_a_process_pool_maps_load_over_paths():
    paths = [str(EXAMPLES / name) for name in ("prog.obj", "procedures.obj", "bad-checksum.obj")]
    with ProcessPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(halvorn.load, paths))
    assert results == [halvorn.load(path) for path in paths]


def test_repr_shows_the_verdict_the_range_the_entries_and_the_first_diagnostics():
    loaded = repr(halvorn.load(EXAMPLES / "prog.obj"))
    assert loaded == "<LoadResult loads $2FA3..$2FA6, 1 entry (0 b'MAINPROG' $2FA3), 0 diagnostics>"
    refused = repr(halvorn.load(b"P104A9008DC6\r\nP1GG\r\nP9\r\n"))
    assert refused == "<LoadResult refused at line 1, 0 entries, 2 diagnostics: 1:11 error checksum-mismatch; " \
                      "2:3 error not-hex>"
    many = halvorn.load(b"".join(halvorn.entry_record(n, b"E%d" % n) + b"\r\n" for n in range(5)) + b"P9\r\n")
    assert repr(many).startswith("<LoadResult loads $2FA3..$2FA3, 5 entries (0 b'E0' $2FA3, 1 b'E1' $2FA3, "
                                 "2 b'E2' $2FA3, ...), 0 diagnostics")
    record = halvorn.load(EXAMPLES / "prog.obj").records[1]
    assert repr(record).startswith("Record(line=2, type='P1', address=12195, bytes=b'\\xa9\\x00\\x8d', entry=None,")


def test_the_small_values_unpack_into_their_fields():
    result = halvorn.load(EXAMPLES / "procedures.obj")
    for number, name, address in result.entries:
        assert isinstance(number, int) and isinstance(name, bytes) and len(name) == 8 and isinstance(address, int)
    entry = result.entries[0]
    assert entry == halvorn.Entry(entry.number, entry.name, entry.address) and hash(entry) == hash(tuple(entry))
    diagnostic = halvorn.load(b"P1GG\r\n").diagnostics[0]
    line, column, end_column, severity, code, message, after_stop = diagnostic
    assert (line, severity, code) == (1, "error", "not-hex")


def test_a_record_list_is_a_sequence_made_one_record_at_a_time():
    records = halvorn.load(EXAMPLES / "procedures.obj").records
    every = list(records)
    assert len(records) == len(every) > 2
    assert records[-1] == every[-1] and records[0] == every[0]
    assert records[1:3] == every[1:3] and records[::-1] == every[::-1]
    assert records == every
    with pytest.raises(IndexError):
        records[len(every)]
    with pytest.raises(IndexError):
        records[-len(every) - 1]
    from collections.abc import Sequence
    assert isinstance(records, Sequence)


FUNCTIONS = [getattr(halvorn, name) for name in halvorn.__all__ if inspect.isfunction(getattr(halvorn, name))]


@pytest.mark.parametrize("function", FUNCTIONS, ids=lambda function: function.__name__)
def test_every_function_has_its_signature_and_pickles_by_reference(function):
    assert inspect.signature(function).parameters is not None
    assert function.__doc__
    assert pickle.loads(pickle.dumps(function)) is function


def test_a_misspelt_keyword_is_a_short_type_error():
    data = (EXAMPLES / "long-lines.obj").read_bytes() * 8
    with pytest.raises(TypeError) as raised:
        halvorn.load(data, load_adress=0x1000)  # type: ignore[call-arg]
    assert str(raised.value) == "load() got an unexpected keyword argument 'load_adress'"


@pytest.mark.parametrize("records, message", [
    (None, "records: expected bool, not NoneType"),
    (0, "records: expected bool, not int"),
    ("no", "records: expected bool, not str"),
])
def test_records_must_be_a_bool(records, message):
    with pytest.raises(TypeError) as raised:
        halvorn.load(b"P9\r\n", records=records)
    assert str(raised.value) == message


def test_a_nul_in_a_path_is_a_value_error(tmp_path):
    named = str(tmp_path / "a") + "\0b.obj"
    for call in (halvorn.load, halvorn.read_table, halvorn.read_image):
        for path in (named, pathlib.PurePosixPath(named)):
            with pytest.raises(ValueError, match="^data: embedded null byte$"):
                call(path)
