"""The Halvorn binary loader and its object file checker, in-process.

load(data, load_address=0x2FA3, name="-", records=True) runs the real
loader and checker on an object file's bytes or path and returns the
loader's whole verdict: whether it loads, the image and the procedure
address table it would write, its output lines, the failed line, the
entries, and every record and diagnostic of the checker under the names of
its JSON report. visit_records hands each record to a function instead of
keeping it, and iter_records yields them one by one. CODES lists the stable
name of every diagnostic in the order of their values; Code is the type of
Diagnostic.code, one of them.

write_object writes an object file from code, entries and fix-ups;
write_image writes one again from any image and table a load gives; the
record writers write one record's line at a time.

read_image and read_table read the image and table files back;
image_info, info_text and hex_dump show what an image holds;
parse_load_address reads a load address as the loader's command line does.

Calls release the interpreter lock while the loader or the writer runs:
any number may run at once on different threads. Every function is a
plain function of this module, so that it pickles by reference (a process
pool can run it), and every result pickles and compares as a value.
"""

import queue
import threading
from collections.abc import Sequence
from typing import Literal, Union

from . import _halvorn
from ._halvorn import CODES, LoadResult, RecordIterator, RecordList
from ._values import (AddressRange, Checksum, CodeRange, Diagnostic, Entry, FixupPosition, Image, ImageInfo, Record,
                      RecordEntry)

# The stable name of every diagnostic, as Diagnostic.code gives it: the
# stubs spell them out for type checkers, CODES is the module's own table.
Code = Literal[CODES]  # type: ignore[valid-type]

# Any object of the buffer protocol; these the most common.
Buffer = Union[bytes, bytearray, memoryview]

__version__ = _halvorn.version
DEFAULT_LOAD_ADDRESS = _halvorn.DEFAULT_LOAD_ADDRESS
MAX_RECORD_BYTES = _halvorn.MAX_RECORD_BYTES

__all__ = [
    "load", "visit_records", "iter_records", "write_object", "write_image", "code_record", "fixup_record", "entry_record",
    "end_record", "record_checksum", "read_image", "read_table", "image_info", "info_text", "hex_dump",
    "parse_load_address", "LoadResult", "RecordList", "Entry", "Record", "RecordEntry", "Checksum", "Diagnostic",
    "FixupPosition", "AddressRange", "CodeRange", "ImageInfo", "Image", "Buffer", "DEFAULT_LOAD_ADDRESS",
    "MAX_RECORD_BYTES", "Code", "CODES",
]

# The module's own kinds sorted for collections.abc: a record list is a sequence.
Sequence.register(RecordList)
del RecordIterator


def load(data, load_address=DEFAULT_LOAD_ADDRESS, name="-", records=True):
    """Load and check an object file in-process; no file is written.

    data: the object file's bytes (any bytes-like object, read as
        bytes(data) gives them), or its path (str or os.PathLike), read in
        blocks as the loader reads it; "-" reads standard input.
    load_address: 0..65535 (default 0x2FA3).
    name: what the loader prints for the object file's name when data
        holds its bytes (a path is printed as given).
    records: False keeps no records, so that memory does not grow with a
        long file's records.

    Returns a LoadResult. Raises ValueError for a value out of range (or a
    NUL in a path), TypeError for an argument of the wrong kind, OSError
    (FileNotFoundError, IsADirectoryError, ...) for a path that cannot be
    read.
    """
    return _halvorn.load(data, load_address, name, records)


def visit_records(data, visit, load_address=DEFAULT_LOAD_ADDRESS, name="-"):
    """load, with each Record handed to visit(record) as it is read, none kept.

    Memory does not grow with the file, however many records it holds. An
    exception that visit raises ends the load and comes out of this call.
    Returns the LoadResult, its records empty.
    """
    return _halvorn.visit_records(data, visit, load_address, name)


# The records handed from the load's thread to the iteration at a time: few
# enough to keep memory flat, enough that the hand-over costs little.
_BATCH = 256


class _Closed(Exception):
    """The iteration was left: the load ends at its next record."""


class _Outcome:
    """The load's end as the iteration takes it: its result, or its error."""

    def __init__(self, result=None, error=None):
        self.result = result
        self.error = error


def iter_records(data, load_address=DEFAULT_LOAD_ADDRESS, name="-"):
    """Each Record of the object file as the load reads it, none kept: a generator.

    The load runs on a thread of its own, a few hundred records ahead of the
    iteration at most, so that memory does not grow with the file. The
    generator's return value (StopIteration.value, or the value of
    "yield from") is the LoadResult, its records empty. An argument or file
    error comes out of the first next(); leaving the iteration early ends
    the load at its next record.
    """
    handoff = queue.Queue(maxsize=2)
    closed = threading.Event()
    batch = []

    def hand(item):
        while not closed.is_set():
            try:
                handoff.put(item, timeout=0.05)
                return
            except queue.Full:
                pass
        raise _Closed

    def visit(record):
        batch.append(record)
        if len(batch) == _BATCH:
            hand(batch[:])
            batch.clear()

    def run():
        try:
            result = _halvorn.visit_records(data, visit, load_address, name)
            hand(batch[:])
            hand(_Outcome(result=result))
        except _Closed:
            pass
        except BaseException as error:  # handed on whole, KeyboardInterrupt too
            try:
                hand(_Outcome(error=error))
            except _Closed:
                pass

    worker = threading.Thread(target=run, name="halvorn.iter_records", daemon=True)
    worker.start()
    try:
        while True:
            item = handoff.get()
            if isinstance(item, _Outcome):
                if item.error is not None:
                    raise item.error
                return item.result
            yield from item
    finally:
        closed.set()
        worker.join()


def write_object(code, entries=(), fixups=(), record_bytes=MAX_RECORD_BYTES, load_address=None):
    """Write an object file that loads and checks clean; returns bytes.

    code: the code bytes (bytes-like), at most 65495.
    entries: any iterable of (number, name, offset) tuples: number 0..99,
        each once; name bytes-like (or ASCII str) of at most 8, padded with
        blanks, without CR, LF or Ctrl-Z; offset from the start of the
        code, 0..len(code).
    fixups: any iterable of (offset, value) tuples: a 16-bit value stored
        high byte first at offset, both bytes within the image (the code and
        the byte past it); applied in order after the code.
    record_bytes: data bytes per code record, 1..63.
    load_address: where given, the code is checked to fit the store there.

    Lines end in CR LF. Loaded wherever the code fits, the image is the code
    with the fix-ups applied and the byte past it, each entry's address is
    the load address plus its offset, and the checker gives no diagnostic.
    Raises ValueError or TypeError naming the argument, and for an item of
    entries or fixups its position.
    """
    return _halvorn.write_object(code, entries, fixups, record_bytes, load_address)


def write_image(image, entries=(), load_address=DEFAULT_LOAD_ADDRESS, record_bytes=MAX_RECORD_BYTES):
    """Write an object file that, loaded at load_address, gives image and the table of entries.

    image: what NAME.bin holds, the code and the byte past it;
    entries: (number, name, address) tuples, such as a LoadResult's entries.
    write_image(r.image, r.entries, r.image_first) writes any result r that
    loads again, to the same image and table.
    """
    return _halvorn.write_image(image, entries, load_address, record_bytes)


def code_record(data):
    """One code record's line, without its line end, of 0..63 data bytes."""
    return _halvorn.code_record(data)


def fixup_record(offset, value):
    """One fix-up record's line: value (0..65535) at offset (0..65535) from the load address."""
    return _halvorn.fixup_record(offset, value)


def entry_record(number, name):
    """One procedure entry record's line: number 0..99, name of at most 8 bytes, padded with blanks."""
    return _halvorn.entry_record(number, name)


def end_record():
    """The end record's line."""
    return _halvorn.end_record()


def record_checksum(fields):
    """The checksum field of a record whose summed fields are the bytes given: 255 less their sum's low byte."""
    return _halvorn.record_checksum(fields)


def read_image(data, load_address=DEFAULT_LOAD_ADDRESS):
    """An image file (its bytes, or its path) read back as an Image for load_address."""
    return _halvorn.read_image(data, load_address)


def read_table(data):
    """A procedure address table file (its 200 bytes, or its path) read back: 100 addresses, 0 where unset."""
    return _halvorn.read_table(data)


def image_info(result):
    """The ImageInfo of a result that loads: code ranges, fix-up positions, entries, free store."""
    return _halvorn.image_info(result)


def info_text(result):
    """image_info(result) in lines of text, one fact a line."""
    return _halvorn.info_text(result)


def hex_dump(data, first_address=0):
    """data as lines of 16 store positions, the first byte at first_address (0..65535)."""
    return _halvorn.hex_dump(data, first_address)


def parse_load_address(text):
    """The load address that text gives the loader's command line, or None where it is no address."""
    return _halvorn.parse_load_address(text)

