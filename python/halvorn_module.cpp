// The Python module halvorn._halvorn: the library's load and writeObject
// with Python's kinds of arguments, errors and results. Every range is the
// library's to check; here only the kinds are, 64-bit ints among them.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "halvorn/halvorn.h"

namespace py = pybind11;

namespace {

// The library's argument names, as the Python functions spell them.
std::string pythonArgument(const std::string& argument) {
  if (argument == "loadAddress") return "load_address";
  if (argument == "recordBytes") return "record_bytes";
  return argument;
}

// What an error message names: an argument, or one item of an iterable
// argument, or one field of that item.
struct Place {
  // The argument itself.
  Place(std::string name) : argument(std::move(name)) {}
  Place(std::string name, std::optional<std::size_t> position, std::string fieldName)
      : argument(std::move(name)), item(position), field(std::move(fieldName)) {}

  Place atItem(std::size_t position) const { return {argument, position, {}}; }
  Place withField(std::string name) const { return {argument, item, std::move(name)}; }
  // What follows a message on the value: "", " (item 2)", " (the name of item 2)".
  std::string where() const {
    if (!item) return "";
    const std::string position = "item " + std::to_string(*item);
    return field.empty() ? " (" + position + ")" : " (the " + field + " of " + position + ")";
  }

  std::string argument;
  std::optional<std::size_t> item;  // its position in the iteration, from 0
  std::string field;                // "number", "name", "offset", "value"
};

[[noreturn]] void kindError(const Place& place, const std::string& expected, py::handle given) {
  throw py::type_error(place.argument + ": expected " + expected + ", not " +
                       std::string(py::str(py::type::handle_of(given).attr("__name__"))) + place.where());
}

// An int as Python prints it, or, past the interpreter's limit on decimal
// digits, its size in bits.
std::string digitsOf(py::handle value) {
  const py::object text = py::reinterpret_steal<py::object>(PyObject_Str(value.ptr()));
  if (text) return std::string(py::str(text));
  PyErr_Clear();
  return "an int of " + std::string(py::str(value.attr("bit_length")())) + " bits";
}

// A Python int as the library takes it, 64 bits; every other range is the
// library's to check.
std::int64_t integer(py::handle value, const Place& place) {
  if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) kindError(place, "int", value);
  int overflow = 0;
  const long long result = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (result == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow != 0) {
    const std::string named = place.field.empty() ? "" : place.field + " ";
    throw py::value_error(place.argument + ": " + named + digitsOf(value) + " does not fit in 64 bits" +
                          (place.item ? " (item " + std::to_string(*place.item) + ")" : ""));
  }
  return result;
}

// The bytes of a bytes-like object as the caller sees them, those that
// bytes(value) gives: where they lie in order (C order, for more than one
// dimension), in place; otherwise (a slice with a step, a reversed view,
// another order) copied into that order, never read as raw memory. The
// object stays held while this lives, so that a bytearray cannot be resized
// under a loader that runs without the interpreter lock.
class HeldBytes {
 public:
  HeldBytes(py::handle value, const Place& place) {
    if (!PyObject_CheckBuffer(value.ptr()) || PyUnicode_Check(value.ptr())) {
      kindError(place, "a bytes-like object", value);
    }
    if (PyObject_GetBuffer(value.ptr(), &view_.buffer, PyBUF_FULL_RO) != 0) throw py::error_already_set();
    const auto size = static_cast<std::size_t>(view_.buffer.len);
    if (PyBuffer_IsContiguous(&view_.buffer, 'C') != 0) {
      bytes_ = std::string_view(static_cast<const char*>(view_.buffer.buf), size);
      return;
    }
    copy_.resize(size);
    if (PyBuffer_ToContiguous(copy_.data(), &view_.buffer, view_.buffer.len, 'C') != 0) throw py::error_already_set();
    bytes_ = copy_;
  }
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;

  std::string_view bytes() const { return bytes_; }

 private:
  // Released however the constructor ends; a failed request leaves obj null.
  struct View {
    Py_buffer buffer{};
    ~View() { PyBuffer_Release(&buffer); }
  };
  View view_;
  std::string copy_;
  std::string_view bytes_;
};

// A name or a path: bytes as they are, str in the file system's encoding.
std::string nameOf(py::handle value, const Place& place) {
  if (PyUnicode_Check(value.ptr())) return py::bytes(py::module_::import("os").attr("fsencode")(value));
  if (PyBytes_Check(value.ptr())) return std::string(py::bytes(py::reinterpret_borrow<py::bytes>(value)));
  kindError(place, "str or bytes", value);
}

py::bytes pyBytes(const std::vector<std::uint8_t>& bytes) {
  return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

template <std::size_t N>
py::bytes pyBytes(const std::array<char, N>& bytes) {
  return py::bytes(bytes.data(), bytes.size());
}

// A result whose lists and bytes are made on first use, once.
struct Result {
  halvorn::LoadResult result;
  py::object image, table, entries, loaderOutput, records, diagnostics;
};

template <class Make>
py::object cached(py::object& slot, Make make) {
  if (!slot) slot = make();
  return slot;
}

halvorn::Records recordsWanted(bool records) { return records ? halvorn::Records::keep : halvorn::Records::drop; }

Result load(py::handle data, py::handle loadAddress, py::handle name, bool records) {
  const std::int64_t address = integer(loadAddress, {"load_address"});
  Result out;
  if (PyUnicode_Check(data.ptr()) || PyObject_HasAttrString(data.ptr(), "__fspath__")) {
    const std::string path = nameOf(py::module_::import("os").attr("fspath")(data), {"data"});
    py::gil_scoped_release unlocked;
    out.result = halvorn::loadFile(path, address, recordsWanted(records));
    return out;
  }
  if (!PyObject_CheckBuffer(data.ptr())) kindError({"data"}, "a bytes-like object, str or os.PathLike", data);
  const HeldBytes bytes(data, {"data"});
  const std::string given = nameOf(name, {"name"});
  // Released before `bytes`, which other threads may not resize meanwhile.
  py::gil_scoped_release unlocked;
  out.result = halvorn::load(bytes.bytes(), address, given, recordsWanted(records));
  return out;
}

// The items of an iterable argument, each held by the list: an iterator
// drops its last item as it gives the next.
py::list items(py::handle iterable, const Place& place) {
  if (PyUnicode_Check(iterable.ptr()) || PyBytes_Check(iterable.ptr())) {
    kindError(place, "an iterable of tuples", iterable);
  }
  const py::object iterator = py::reinterpret_steal<py::object>(PyObject_GetIter(iterable.ptr()));
  if (!iterator) {
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
    PyErr_Clear();
    kindError(place, "an iterable of tuples", iterable);
  }
  PyObject* const list = PySequence_List(iterator.ptr());
  if (list == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::list>(list);
}

// The fields of one item, a tuple (or list) of `count`.
py::tuple fields(py::handle item, std::size_t count, const Place& place) {
  if (!py::isinstance<py::tuple>(item) && !py::isinstance<py::list>(item)) kindError(place, "tuples", item);
  const py::tuple tuple = py::tuple(py::reinterpret_borrow<py::object>(item));
  if (tuple.size() != count) {
    throw py::type_error(place.argument + ": expected tuples of " + std::to_string(count) + ", not of " +
                         std::to_string(tuple.size()) + place.where());
  }
  return tuple;
}

// An entry's name: bytes-like, or str of ASCII alone.
std::string entryName(py::handle name, const Place& place) {
  if (!PyUnicode_Check(name.ptr())) return std::string(HeldBytes(name, place).bytes());
  const py::object encoded = py::reinterpret_steal<py::object>(PyUnicode_AsASCIIString(name.ptr()));
  if (!encoded) {
    PyErr_Clear();
    throw py::value_error(place.argument + ": a name given as str must be ASCII; give bytes for others (item " +
                          std::to_string(*place.item) + ")");
  }
  return std::string(py::bytes(encoded));
}

py::bytes writeObject(py::handle code, py::handle entries, py::handle fixups, py::handle recordBytes) {
  const HeldBytes bytes(code, {"code"});
  std::vector<halvorn::EntryPoint> entryPoints;
  const Place entriesPlace("entries");
  const py::list entryItems = items(entries, entriesPlace);
  for (std::size_t k = 0; k < entryItems.size(); ++k) {
    const Place item = entriesPlace.atItem(k);
    const py::tuple entry = fields(entryItems[k], 3, item);
    entryPoints.push_back({integer(entry[0], item.withField("number")), entryName(entry[1], item.withField("name")),
                           integer(entry[2], item.withField("offset"))});
  }
  std::vector<halvorn::Fixup> patches;
  const Place fixupsPlace("fixups");
  const py::list fixupItems = items(fixups, fixupsPlace);
  for (std::size_t k = 0; k < fixupItems.size(); ++k) {
    const Place item = fixupsPlace.atItem(k);
    const py::tuple fixup = fields(fixupItems[k], 2, item);
    patches.push_back({integer(fixup[0], item.withField("offset")), integer(fixup[1], item.withField("value"))});
  }
  const std::int64_t perRecord = integer(recordBytes, {"record_bytes"});
  const std::span<const std::uint8_t> codeBytes(reinterpret_cast<const std::uint8_t*>(bytes.bytes().data()),
                                                bytes.bytes().size());
  return py::bytes(halvorn::writeObject(codeBytes, entryPoints, patches, perRecord));
}

py::object optional(const std::optional<std::int32_t>& value) { return value ? py::object(py::int_(*value)) : py::object(py::none()); }

}  // namespace

PYBIND11_MODULE(_halvorn, m) {
  m.doc() = "The Halvorn loader and checker in-process (see the package halvorn).";

  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const halvorn::ArgumentError& error) {
      PyErr_SetString(PyExc_ValueError, (pythonArgument(error.argument()) + ": " + error.detail()).c_str());
    } catch (const halvorn::FileError& error) {
      // OSError(errno, reason, path) becomes FileNotFoundError and its kin.
      const py::object raised = py::reinterpret_borrow<py::object>(PyExc_OSError)(
          error.code().value(), error.reason(), py::bytes(error.path()).attr("decode")("utf-8", "surrogateescape"));
      PyErr_SetObject(PyExc_OSError, raised.ptr());
    }
  });

  py::class_<halvorn::ProcedureEntry>(m, "Entry", "A procedure's entry in the table: number, name (8 bytes), address.")
      .def_readonly("number", &halvorn::ProcedureEntry::number)
      .def_property_readonly("name", [](const halvorn::ProcedureEntry& e) { return pyBytes(e.name); })
      .def_readonly("address", &halvorn::ProcedureEntry::address)
      .def("__iter__", [](const halvorn::ProcedureEntry& e) {
        return py::iter(py::make_tuple(e.number, pyBytes(e.name), e.address));
      })
      .def("__eq__", [](const halvorn::ProcedureEntry& a, const halvorn::ProcedureEntry& b) { return a == b; })
      .def("__repr__", [](const halvorn::ProcedureEntry& e) {
        return "Entry(number=" + std::to_string(e.number) + ", name=" + std::string(py::repr(pyBytes(e.name))) +
               ", address=" + std::to_string(e.address) + ")";
      });

  py::class_<halvorn::RecordEntry>(m, "RecordEntry", "The entry a procedure entry record makes; number None where it is no hexadecimal.")
      .def_property_readonly("number", [](const halvorn::RecordEntry& e) { return optional(e.number); })
      .def_property_readonly("name", [](const halvorn::RecordEntry& e) { return pyBytes(e.name); })
      .def_readonly("address", &halvorn::RecordEntry::address);

  py::class_<halvorn::Checksum>(m, "Checksum", "A record's checksum field (found) and the one its fields give (expected).")
      .def_property_readonly("found", [](const halvorn::Checksum& c) { return optional(c.found); })
      .def_property_readonly("expected", [](const halvorn::Checksum& c) { return optional(c.expected); });

  py::class_<halvorn::Record>(m, "Record", "One record line as the checker explains it, under the JSON report's names.")
      .def_readonly("line", &halvorn::Record::line)
      .def_property_readonly("type", [](const halvorn::Record& r) { return std::string("P") + r.type; })
      .def_property_readonly("address", [](const halvorn::Record& r) { return optional(r.address); })
      .def_property_readonly("bytes", [](const halvorn::Record& r) {
        return py::bytes(reinterpret_cast<const char*>(r.data.data()), r.byteCount);
      })
      .def_readonly("entry", &halvorn::Record::entry)
      .def_readonly("checksum", &halvorn::Record::checksum)
      .def_readonly("error", &halvorn::Record::error)
      .def_property_readonly("column", [](const halvorn::Record& r) { return optional(r.column); })
      .def_readonly("after_stop", &halvorn::Record::afterStop);

  py::class_<halvorn::Diagnostic>(m, "Diagnostic", "One error, warning or note, as every report of the checker lists it.")
      .def_readonly("line", &halvorn::Diagnostic::line)
      .def_property_readonly("column", [](const halvorn::Diagnostic& d) { return optional(d.column); })
      .def_property_readonly("end_column", [](const halvorn::Diagnostic& d) { return optional(d.endColumn); })
      .def_property_readonly("severity", [](const halvorn::Diagnostic& d) { return std::string(halvorn::severityName(d.severity)); })
      .def_readonly("code", &halvorn::Diagnostic::code)
      .def_readonly("message", &halvorn::Diagnostic::message)
      .def_readonly("after_stop", &halvorn::Diagnostic::afterStop)
      .def("__repr__", [](const halvorn::Diagnostic& d) {
        return "<Diagnostic " + std::to_string(d.line) + ":" + std::to_string(d.column.value_or(0)) + " " +
               std::string(halvorn::severityName(d.severity)) + " " + d.code + ">";
      });

  py::class_<Result>(m, "LoadResult", "The loader's whole verdict on an object file, and the checker's.")
      .def_property_readonly("loads", [](const Result& r) { return r.result.loads; })
      .def_property_readonly("image", [](Result& r) { return cached(r.image, [&] { return pyBytes(r.result.image); }); })
      .def_property_readonly("table", [](Result& r) { return cached(r.table, [&] { return pyBytes(r.result.table); }); })
      .def_property_readonly("image_first", [](const Result& r) { return optional(r.result.imageFirst); })
      .def_property_readonly("image_last", [](const Result& r) { return optional(r.result.imageLast); })
      .def_property_readonly("failed_line", [](const Result& r) { return optional(r.result.failedLine); })
      .def_property_readonly("entries", [](Result& r) { return cached(r.entries, [&] { return py::cast(r.result.entries); }); })
      .def_property_readonly("loader_output", [](Result& r) {
        return cached(r.loaderOutput, [&] {
          py::list lines;
          for (const std::string& line : r.result.loaderOutput) lines.append(py::bytes(line));
          return py::object(lines);
        });
      })
      .def_property_readonly("records", [](Result& r) { return cached(r.records, [&] { return py::cast(r.result.records); }); })
      .def_property_readonly("diagnostics",
                             [](Result& r) { return cached(r.diagnostics, [&] { return py::cast(r.result.diagnostics); }); })
      .def("__repr__", [](const Result& r) {
        return std::string("<LoadResult ") + (r.result.loads ? "loads" : "refused") + ", " +
               std::to_string(r.result.diagnostics.size()) + " diagnostics>";
      });

  // The codes' stable names, by value: the public header's enumeration, whose
  // values are only ever appended.
  py::list codes;
  for (std::uint16_t value = 0;; ++value) {
    const std::string_view name = halvorn::codeName(static_cast<halvorn::DiagnosticCode>(value));
    if (name.empty()) break;
    codes.append(py::str(name.data(), name.size()));
  }
  m.attr("CODES") = py::tuple(codes);

  m.def("load", &load, py::arg("data"), py::arg("load_address") = halvorn::defaultLoadAddress, py::arg("name") = "-",
        py::arg("records") = true, R"(Load and check an object file in-process; no file is written.

data: the object file's bytes (any bytes-like object, read as bytes(data)
    gives them), or its path (str or os.PathLike), read in blocks as the
    loader reads it; "-" reads standard input.
load_address: 0..65535 (default 0x2FA3).
name: what the loader prints for the object file's name when data holds its
    bytes (a path is printed as given).
records: False returns no records, so that memory does not grow with a
    long file's records.

Returns a LoadResult: loads, image and table (bytes, empty when refused),
image_first, image_last, entries, loader_output (a list of bytes),
failed_line (int or None), records and diagnostics.
Raises ValueError for a load address out of range, TypeError for an
argument of the wrong kind, OSError (with errno) for a path that cannot
be read.)");
  m.def("write_object", &writeObject, py::arg("code"), py::arg("entries") = py::tuple(), py::arg("fixups") = py::tuple(),
        py::arg("record_bytes") = halvorn::maxRecordBytes, R"(Write an object file that loads and checks clean; returns bytes.

code: the code bytes (bytes-like, read as bytes(code) gives them), at most
    65495.
entries: any iterable of (number, name, offset) tuples: number 0..99, each
    once; name bytes-like (or ASCII str) of at most 8, padded with blanks,
    without CR, LF or Ctrl-Z; offset from the start of the code,
    0..len(code).
fixups: any iterable of (offset, value) tuples: a 16-bit value stored high
    byte first at offset, both bytes within the code; applied in order after
    the code.
record_bytes: data bytes per code record, 1..63.

Lines end in CR LF. Loaded wherever the code fits the store, the image is
the code with the fix-ups applied and the byte past it, each entry's
address is the load address plus its offset, and the checker gives no
diagnostic. Raises ValueError (a value out of range) or TypeError (an
argument of the wrong kind), naming the argument, and for an item of
entries or fixups its position.)");
}
