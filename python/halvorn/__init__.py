"""The Halvorn binary loader and its object file checker, in-process.

load(data, load_address=0x2FA3, name="-") runs the real loader and checker
on an object file's bytes or path and returns the loader's whole verdict:
whether it loads, the image and the procedure address table it would
write, its output lines, the failed line, the entries, and every record and
diagnostic of the checker under the names of its JSON report.

write_object(code, entries=(), fixups=(), record_bytes=63) writes an object
file that loads back to the code and checks clean.

Calls release the interpreter lock while the loader runs: any number may
run at once on different threads.
"""

from ._halvorn import Checksum, Diagnostic, Entry, LoadResult, Record, RecordEntry, load, write_object

__all__ = ["load", "write_object", "LoadResult", "Entry", "Record", "RecordEntry", "Checksum", "Diagnostic"]
__version__ = "1.0.0"
