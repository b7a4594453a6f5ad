import os
from typing import Callable, Generator, Iterable, Iterator, List, Literal, Optional, Sequence, Tuple, Union, overload

from ._values import (AddressRange as AddressRange, Checksum as Checksum, CodeRange as CodeRange,
                      Diagnostic as Diagnostic, Entry as Entry, FixupPosition as FixupPosition, Image as Image,
                      ImageInfo as ImageInfo, Record as Record, RecordEntry as RecordEntry)

# Any object of the buffer protocol; these the most common.
Buffer = Union[bytes, bytearray, memoryview]
# An object file, image or table given by its bytes or by its path.
_Source = Union[Buffer, str, os.PathLike[str], os.PathLike[bytes]]
_Name = Union[Buffer, str]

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
DEFAULT_LOAD_ADDRESS: int
MAX_RECORD_BYTES: int

class RecordList(Sequence[Record]):
    """The records of a load, kept compact: each Record is made as it is read."""
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Record: ...
    @overload
    def __getitem__(self, index: slice) -> List[Record]: ...
    def __iter__(self) -> Iterator[Record]: ...
    def __eq__(self, other: object) -> bool: ...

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
    def entries(self) -> List[Entry]: ...
    @property
    def loader_output(self) -> List[bytes]: ...
    @property
    def failed_line(self) -> Optional[int]: ...
    @property
    def records(self) -> RecordList: ...
    @property
    def diagnostics(self) -> List[Diagnostic]: ...
    @property
    def fixups(self) -> List[FixupPosition]: ...
    def __eq__(self, other: object) -> bool: ...

def load(data: _Source, load_address: int = 0x2FA3, name: Union[str, bytes] = "-", records: bool = True) -> LoadResult:
    """Load and check an object file in-process; no file is written."""

def visit_records(data: _Source, visit: Callable[[Record], object], load_address: int = 0x2FA3,
                  name: Union[str, bytes] = "-") -> LoadResult:
    """load, with each Record handed to visit(record) as it is read, none kept."""

def iter_records(data: _Source, load_address: int = 0x2FA3,
                 name: Union[str, bytes] = "-") -> Generator[Record, None, LoadResult]:
    """Each Record of the object file as the load reads it, none kept: a generator."""

def write_object(code: Buffer, entries: Iterable[Tuple[int, _Name, int]] = (), fixups: Iterable[Tuple[int, int]] = (),
                 record_bytes: int = 63, load_address: Optional[int] = None) -> bytes:
    """Write an object file that loads and checks clean."""

def write_image(image: Buffer, entries: Iterable[Tuple[int, _Name, int]] = (), load_address: int = 0x2FA3,
                record_bytes: int = 63) -> bytes:
    """Write an object file that, loaded at load_address, gives image and the table of entries."""

def code_record(data: Buffer) -> bytes:
    """One code record's line, without its line end."""

def fixup_record(offset: int, value: int) -> bytes:
    """One fix-up record's line."""

def entry_record(number: int, name: _Name) -> bytes:
    """One procedure entry record's line."""

def end_record() -> bytes:
    """The end record's line."""

def record_checksum(fields: Buffer) -> int:
    """The checksum field of a record whose summed fields are the bytes given."""

def read_image(data: _Source, load_address: int = 0x2FA3) -> Image:
    """An image file read back for load_address."""

def read_table(data: _Source) -> Tuple[int, ...]:
    """A procedure address table file read back: 100 addresses."""

def image_info(result: LoadResult) -> ImageInfo:
    """What the image of a result that loads holds."""

def info_text(result: LoadResult) -> str:
    """image_info(result) in lines of text."""

def hex_dump(data: Buffer, first_address: int = 0) -> str:
    """data as lines of 16 store positions."""

def parse_load_address(text: str) -> Optional[int]:
    """The load address that text gives the loader's command line, or None."""
