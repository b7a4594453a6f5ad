"""What a tool author reaches for next: an image written again, records
written and visited one by one, the image and table files read back, the
image summed up and dumped, the load address read as the loader reads it."""

import pytest

import halvorn
from conftest import EXAMPLES, hex_bytes, load_address


def test_every_image_that_loads_is_written_again_to_the_same_image_and_table(example):
    address = load_address(example)
    result = halvorn.load(EXAMPLES / f"{example}.obj", address)
    if not result.loads:
        return
    for at in (address, 0):
        moved = [(number, name, entry_address - address + at) for number, name, entry_address in result.entries]
        if len(result.image) + at > 65536 - 40:
            continue
        again = halvorn.load(halvorn.write_image(result.image, moved, at), at)
        assert again.loads and again.image == result.image
        assert again.entries == [halvorn.Entry(*entry) for entry in moved]
        assert again.diagnostics == [] or len(result.image) == 1


def test_a_fixup_of_the_byte_past_the_code_is_written():
    """The image of a fix-up that sets the byte after the last code byte, as the format allows."""
    result = halvorn.load(EXAMPLES / "fixup.obj")
    code = result.image[:-1]
    last = len(code) - 1
    written = halvorn.write_object(code, fixups=[(last, int.from_bytes(result.image[last:], "big"))])
    assert halvorn.load(written).image == result.image


def test_records_written_one_by_one_load_as_written():
    lines = [halvorn.entry_record(3, "MAIN"), halvorn.code_record(b"\xa9\x00\x8d"), halvorn.fixup_record(1, 0x1234),
             halvorn.end_record()]
    assert lines == [b"P403MAIN    57", b"P104A9008DC5", b"P200011234B8", b"P9"]
    result = halvorn.load(b"".join(line + b"\r\n" for line in lines))
    assert result.loads and result.diagnostics == [] and result.image == b"\xa9\x12\x34\x00"
    assert halvorn.record_checksum(b"\x04\xa9\x00\x8d") == 0xC5
    assert halvorn.record_checksum(b"") == 0xFF


@pytest.mark.parametrize("call, kind, message", [
    (lambda: halvorn.code_record(bytes(64)), ValueError, "data: 64 is outside 0..63"),
    (lambda: halvorn.code_record("A9"), TypeError, "data: expected a bytes-like object, not str"),
    (lambda: halvorn.fixup_record(65536, 0), ValueError, "offset: 65536 is outside 0..65535"),
    (lambda: halvorn.fixup_record(0, -1), ValueError, "value: -1 is outside 0..65535"),
    (lambda: halvorn.entry_record(100, b"X"), ValueError, "number: 100 is outside 0..99"),
    (lambda: halvorn.entry_record(1, b"A\nB"), ValueError, "name: "),
    (lambda: halvorn.record_checksum(3), TypeError, "fields: expected a bytes-like object, not int"),
    (lambda: halvorn.write_image(b""), ValueError, "image: is empty"),
    (lambda: halvorn.write_image(b"\0\0", [(0, b"X", 0x2FA3 + 2)]), ValueError, "entries: entry 0: address"),
    (lambda: halvorn.write_image(b"\0\0", [(0, b"NINEBYTES", 0x2FA3)]), ValueError, "entries: entry 0: the name holds 9"),
    (lambda: halvorn.write_object(bytes(100), load_address=65535 - 50), ValueError, "code: "),
    (lambda: halvorn.read_image(b""), ValueError, "data: holds no byte"),
    (lambda: halvorn.read_table(bytes(199)), ValueError, "data: holds 199 bytes"),
    (lambda: halvorn.hex_dump(b"ab", 65535), ValueError, "data: 2 bytes from 65535 reach past"),
    (lambda: halvorn.hex_dump(b"ab", -1), ValueError, "first_address: -1 is outside 0..65535"),
    (lambda: halvorn.image_info(halvorn.load(b"P1GG\r\n")), ValueError, "result: the loader refuses"),
    (lambda: halvorn.image_info(b"P9"), TypeError, "result: expected LoadResult, not bytes"),
    (lambda: halvorn.parse_load_address(b"$1000"), TypeError, "text: expected str, not bytes"),
    (lambda: halvorn.visit_records(b"P9", 3), TypeError, "visit: expected a callable, not int"),
])
def test_argument_errors_of_the_tools_name_the_argument(call, kind, message):
    with pytest.raises(kind) as raised:
        call()
    assert str(raised.value).startswith(message), str(raised.value)


def test_the_image_and_table_files_read_back(example):
    expected_bin = hex_bytes(EXAMPLES / f"{example}.expected-bin")
    if not expected_bin:
        return
    address = load_address(example)
    result = halvorn.load(EXAMPLES / f"{example}.obj", address)
    image = halvorn.read_image(expected_bin, address)
    assert image == halvorn.Image(address, result.image_last, result.image)
    table = halvorn.read_table(hex_bytes(EXAMPLES / f"{example}.expected-proc"))
    assert [address for address in table if address] == [address for _, _, address in result.entries if address]


def test_image_files_read_from_paths(tmp_path):
    result = halvorn.load(EXAMPLES / "procedures.obj")
    (tmp_path / "p.bin").write_bytes(result.image)
    (tmp_path / "p.proc").write_bytes(result.table)
    assert halvorn.read_image(tmp_path / "p.bin").bytes == result.image
    table = halvorn.read_table(str(tmp_path / "p.proc"))
    assert len(table) == 100 and all(table[number] == address for number, _, address in result.entries)
    with pytest.raises(FileNotFoundError):
        halvorn.read_table(tmp_path / "missing.proc")


def test_the_summary_and_the_dump_of_an_image():
    result = halvorn.load(EXAMPLES / "prog.obj")
    info = halvorn.image_info(result)
    assert info.image == halvorn.AddressRange(0x2FA3, 0x2FA6) and info.code == halvorn.AddressRange(0x2FA3, 0x2FA5)
    assert info.code_ranges == [halvorn.CodeRange(halvorn.AddressRange(0x2FA3, 0x2FA5), [0])]
    assert info.fixups == result.fixups == [halvorn.FixupPosition(0x2FA4, 3, 1)]
    assert info.free_store == [halvorn.AddressRange(0, 0x2FA2), halvorn.AddressRange(0x2FA7, 0xFFFF)]
    assert halvorn.info_text(result).splitlines()[0] == "image $2FA3..$2FA6: 4 bytes, 3 of code and the byte past it"
    assert halvorn.hex_dump(result.image, 0x2FA3) == "$2FA0           A9 12 34 00                                 ..4.\n"
    assert halvorn.hex_dump(b"") == ""


@pytest.mark.parametrize("text, address", [
    ("$2FA3", 0x2FA3), ("  x10", 16), ("0X10", 16), ("%101", 5), ("&17", 15), ("4096", 4096), ("-1", -1),
    ("", None), ("$", None), ("12Z", None), ("$2FA3 ", None), ("0x", None),
])
def test_the_load_address_read_as_the_loader_reads_it(text, address):
    assert halvorn.parse_load_address(text) == address


def test_records_visited_one_by_one_are_those_a_load_keeps(example):
    path = EXAMPLES / f"{example}.obj"
    visited = []
    result = halvorn.visit_records(path, visited.append, load_address(example))
    kept = halvorn.load(path, load_address(example))
    assert visited == list(kept.records)
    assert len(result.records) == 0 and result.image == kept.image and result.diagnostics == kept.diagnostics
    from_bytes = []
    halvorn.visit_records(path.read_bytes(), from_bytes.append, load_address(example), "x.obj")
    assert from_bytes == visited


def test_an_exception_in_the_visit_ends_the_load_and_comes_out():
    seen = []

    def visit(record):
        seen.append(record.line)
        if record.line == 2:
            raise KeyError("enough")

    with pytest.raises(KeyError, match="enough"):
        halvorn.visit_records(EXAMPLES / "procedures.obj", visit)
    assert seen == [1, 2]


def test_records_iterated_one_by_one_are_those_a_load_keeps(example):
    path = EXAMPLES / f"{example}.obj"
    kept = halvorn.load(path, load_address(example))
    records = halvorn.iter_records(path, load_address(example))
    seen = []
    with pytest.raises(StopIteration) as ended:
        while True:
            seen.append(next(records))
    assert seen == list(kept.records)
    assert ended.value.value.image == kept.image and ended.value.value.diagnostics == kept.diagnostics


def test_an_iteration_hands_on_many_batches_and_ends_early_without_a_trace():
    import threading
    many = b"P104A9008DC5\r\n" + b"P200011234B8\r\n" * 5000 + b"P9\r\n"
    assert sum(1 for _ in halvorn.iter_records(many)) == 5002
    before = threading.active_count()
    records = halvorn.iter_records(many)
    assert next(records).type == "P1"
    records.close()
    assert threading.active_count() == before


@pytest.mark.parametrize("arguments, kind", [
    ((EXAMPLES / "missing.obj",), FileNotFoundError),
    ((b"P9", 65536), ValueError),
    ((3,), TypeError),
])
def test_an_iteration_raises_the_loads_errors_at_its_first_record(arguments, kind):
    records = halvorn.iter_records(*arguments)
    with pytest.raises(kind):
        next(records)
