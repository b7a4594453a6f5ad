"""Every shipped example gives through Python what the loader program gives."""

import os

import halvorn
from conftest import EXAMPLES, hex_bytes, load_address


def test_every_example_as_the_loader_program_gives_it(example):
    address = load_address(example)
    result = halvorn.load((EXAMPLES / f"{example}.obj").read_bytes(), address, f"{example}.obj")
    assert result.loads == (int((EXAMPLES / f"{example}.expected-status").read_text()) == 0)
    assert result.image == hex_bytes(EXAMPLES / f"{example}.expected-bin")
    assert result.table == hex_bytes(EXAMPLES / f"{example}.expected-proc")
    stdout = (EXAMPLES / f"{example}.expected-stdout").read_bytes()
    assert b"".join(line + b"\r\n" for line in result.loader_output) == stdout
    assert (result.failed_line is None) == result.loads
    if result.loads:
        assert result.image_first == address
        assert result.image_last - result.image_first + 1 == len(result.image)


def test_a_path_bytes_and_any_buffer_give_the_same_facts(example):
    path = EXAMPLES / f"{example}.obj"
    data = path.read_bytes()
    from_path = halvorn.load(path, 0x1234)
    from_str = halvorn.load(str(path), 0x1234)
    for other in (halvorn.load(data, 0x1234, str(path)), halvorn.load(bytearray(data), 0x1234, os.fsencode(str(path))),
                  halvorn.load(memoryview(data), 0x1234, str(path)), from_str):
        assert other.loader_output == from_path.loader_output
        assert other.image == from_path.image and other.table == from_path.table
        assert [(d.line, d.code, d.message) for d in other.diagnostics] == \
            [(d.line, d.code, d.message) for d in from_path.diagnostics]


def test_faults_come_with_the_json_reports_names():
    result = halvorn.load(b"P104A9008DC6\r\nP1GG\r\nP9\r\n", name="two.obj")
    assert not result.loads and result.failed_line == 1
    assert result.image == b"" and result.table == b""
    first, second = result.diagnostics
    assert (first.line, first.column, first.end_column, first.severity, first.code, first.after_stop) == \
        (1, 11, 12, "error", "checksum-mismatch", False)
    assert (second.line, second.column, second.code, second.after_stop) == (2, 3, "not-hex", True)
    record = result.records[0]
    assert (record.type, record.address, record.bytes) == ("P1", 0x2FA3, b"\xa9\x00\x8d")
    assert (record.checksum.found, record.checksum.expected) == (0xC6, 0xC5)
    assert record.error == first.message and record.column == 11
    assert result.records[2].type == "P9"
    assert halvorn.load(b"P9\r\n", records=False).records == []


def test_entries_hold_number_name_and_address():
    result = halvorn.load((EXAMPLES / "procedures.obj").read_bytes())
    number, name, address = result.entries[0]
    assert (number, name, address) == (result.entries[0].number, result.entries[0].name, result.entries[0].address)
    assert isinstance(name, bytes) and len(name) == 8
    entry_records = [r for r in result.records if r.type == "P4"]
    assert entry_records[0].entry.name == name


def test_help_shows_the_documentation():
    text = halvorn.__doc__ + halvorn.load.__doc__ + halvorn.write_object.__doc__
    for words in ("load_address", "write_object", "ValueError", "OSError", "record_bytes"):
        assert words in text
