"""The small values of a load, as named tuples: each unpacks, compares,
hashes and pickles as a tuple does, and a type checker knows every field."""

import builtins
import typing
from typing import List, Optional

if typing.TYPE_CHECKING:
    from . import Code


class Entry(typing.NamedTuple):
    """A procedure's entry in the table: number, name (8 bytes, blanks included), address."""

    number: int
    name: builtins.bytes
    address: int


class RecordEntry(typing.NamedTuple):
    """The entry a procedure entry record makes; number None where it is no hexadecimal."""

    number: Optional[int]
    name: builtins.bytes
    address: int


class Checksum(typing.NamedTuple):
    """A record's checksum field (found) and the one its fields give (expected)."""

    found: Optional[int]
    expected: Optional[int]


class Record(typing.NamedTuple):
    """One record line as the checker explains it, under the JSON report's names."""

    line: int
    type: str
    address: Optional[int]
    bytes: builtins.bytes
    entry: Optional[RecordEntry]
    checksum: Checksum
    error: Optional[str]
    column: Optional[int]
    after_stop: bool


class Diagnostic(typing.NamedTuple):
    """One error, warning or note, as every report of the checker lists it."""

    line: int
    column: Optional[int]
    end_column: Optional[int]
    severity: str
    code: "Code"
    message: str
    after_stop: bool


class FixupPosition(typing.NamedTuple):
    """A store position that fix-ups patched: its high byte's address, the first record's line, how many records patched it."""

    address: int
    line: int
    patches: int


class AddressRange(typing.NamedTuple):
    """A run of store positions, both ends included."""

    first: int
    last: int


class CodeRange(typing.NamedTuple):
    """A run of code from one entry address up to the next, and the procedures entered at its first byte."""

    range: AddressRange
    entries: List[int]


class ImageInfo(typing.NamedTuple):
    """What the image of a load holds, as a memory map shows it."""

    image: AddressRange
    code: Optional[AddressRange]
    code_ranges: List[CodeRange]
    fixups: List[FixupPosition]
    fixups_past_image: List[FixupPosition]
    entries: List[Entry]
    free_store: List[AddressRange]
    code_room: int


class Image(typing.NamedTuple):
    """An image file's bytes read back: first (the load address), last (PC, the byte past the code), bytes."""

    first: int
    last: int
    bytes: builtins.bytes


for _value in (Entry, RecordEntry, Checksum, Record, Diagnostic, FixupPosition, AddressRange, CodeRange, ImageInfo,
               Image):
    _value.__module__ = "halvorn"
