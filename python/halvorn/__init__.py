"""The Halvorn binary loader and its object file checker, in-process.

load(data, load_address=0x2FA3, name="-") runs the real loader and checker
on an object file's bytes or path and returns the loader's whole verdict:
whether it loads, the image and the procedure address table it would
write, its output lines, the failed line, the entries, and every record and
diagnostic of the checker under the names of its JSON report. CODES lists
the stable name of every diagnostic in the order of their values; Code is
the type of Diagnostic.code, one of them.

write_object(code, entries=(), fixups=(), record_bytes=63) writes an object
file that loads back to the code and checks clean.

Calls release the interpreter lock while the loader runs: any number may
run at once on different threads.
"""

from typing import Literal

from ._halvorn import CODES, Checksum, Diagnostic, Entry, LoadResult, Record, RecordEntry, load, write_object

# The stable name of every diagnostic, as Diagnostic.code gives it: the
# stubs spell them out for type checkers, CODES is the module's own table.
Code = Literal[CODES]  # type: ignore[valid-type]

__all__ = ["load", "write_object", "LoadResult", "Entry", "Record", "RecordEntry", "Checksum", "Diagnostic", "Code",
           "CODES"]
__version__ = "1.0.0"
