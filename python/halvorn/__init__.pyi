import os
from typing import Iterable, Iterator, Literal, Optional, Tuple, Union

# Any object of the buffer protocol; these the most common.
Buffer = Union[bytes, bytearray, memoryview]

__version__: str

# The stable name of every diagnostic, in the order of their values (CODES).
Code = Literal[
    "checksum-mismatch",
    "not-hex",
    "cut-short",
    "count-zero",
    "count-too-large",
    "store-exhausted",
    "fixup-outside-store",
    "procedure-number",
    "lower-case-p",
    "blanks-before-type",
    "not-a-record-type",
    "text-after-checksum",
    "text-past-column-132",
    "lines-after-end",
    "text-after-ctrl-z",
    "procedure-twice",
    "fixup-past-image",
    "no-end-record",
    "byte-order-mark",
    "utf-16-text",
    "store-exhausted-later",
    "more-diagnostics",
    "loader-prints",
    "not-in-encoding",
]

CODES: Tuple[Code, ...]

class Entry:
    """A procedure's entry in the table: number, name (8 bytes), address."""
    @property
    def number(self) -> int: ...
    @property
    def name(self) -> bytes: ...
    @property
    def address(self) -> int: ...
    def __iter__(self) -> Iterator[Union[int, bytes]]: ...

class RecordEntry:
    """The entry a procedure entry record makes."""
    @property
    def number(self) -> Optional[int]: ...
    @property
    def name(self) -> bytes: ...
    @property
    def address(self) -> int: ...

class Checksum:
    @property
    def found(self) -> Optional[int]: ...
    @property
    def expected(self) -> Optional[int]: ...

class Record:
    """One record line as the checker explains it."""
    @property
    def line(self) -> int: ...
    @property
    def type(self) -> Literal["P1", "P2", "P4", "P9"]: ...
    @property
    def address(self) -> Optional[int]: ...
    @property
    def bytes(self) -> bytes: ...
    @property
    def entry(self) -> Optional[RecordEntry]: ...
    @property
    def checksum(self) -> Checksum: ...
    @property
    def error(self) -> Optional[str]: ...
    @property
    def column(self) -> Optional[int]: ...
    @property
    def after_stop(self) -> bool: ...

class Diagnostic:
    """One error, warning or note, as every report of the checker lists it."""
    @property
    def line(self) -> int: ...
    @property
    def column(self) -> Optional[int]: ...
    @property
    def end_column(self) -> Optional[int]: ...
    @property
    def severity(self) -> Literal["error", "warning", "note"]: ...
    @property
    def code(self) -> Code: ...
    @property
    def message(self) -> str: ...
    @property
    def after_stop(self) -> bool: ...

class LoadResult:
    """The loader's whole verdict on an object file, and the checker's."""
    @property
    def loads(self) -> bool: ...
    @property
    def image(self) -> bytes: ...
    @property
    def table(self) -> bytes: ...
    @property
    def image_first(self) -> Optional[int]: ...
    @property
    def image_last(self) -> Optional[int]: ...
    @property
    def entries(self) -> list[Entry]: ...
    @property
    def loader_output(self) -> list[bytes]: ...
    @property
    def failed_line(self) -> Optional[int]: ...
    @property
    def records(self) -> list[Record]: ...
    @property
    def diagnostics(self) -> list[Diagnostic]: ...

def load(
    data: Union[Buffer, str, os.PathLike[str], os.PathLike[bytes]],
    load_address: int = 0x2FA3,
    name: Union[str, bytes] = "-",
    records: bool = True,
) -> LoadResult:
    """Load and check an object file in-process; no file is written."""

def write_object(
    code: Buffer,
    entries: Iterable[Tuple[int, Union[Buffer, str], int]] = (),
    fixups: Iterable[Tuple[int, int]] = (),
    record_bytes: int = 63,
) -> bytes:
    """Write an object file that loads and checks clean."""
