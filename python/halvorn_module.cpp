// The Python module halvorn._halvorn: the library's calls with Python's
// kinds of arguments, errors and results. Every range is the library's to
// check; here only the kinds are, 64-bit ints among them. The package
// halvorn (python/halvorn/) gives each call its signature and its
// docstring, and defines the small values, named tuples, that this module
// fills in.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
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
  std::string name;
  for (const char c : argument) {
    if (c >= 'A' && c <= 'Z') {
      name += '_';
      name += static_cast<char>(c - 'A' + 'a');
    } else {
      name += c;
    }
  }
  return name;
}

// What an error message names: an argument, or one item of an iterable
// argument, or one field of that item.
struct Place {
  // The argument itself.
  Place(std::string name) : argument(std::move(name)) {}
  Place(const char* name) : argument(name) {}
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

// A bool, and nothing that only tests true or false.
bool flag(py::handle value, const Place& place) {
  if (!PyBool_Check(value.ptr())) kindError(place, "bool", value);
  return value.ptr() == Py_True;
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

  std::string_view text() const { return bytes_; }
  std::span<const std::uint8_t> bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
  }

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

// Whether `data` names a file rather than holding its bytes.
bool isPath(py::handle data) {
  return PyUnicode_Check(data.ptr()) || PyObject_HasAttrString(data.ptr(), "__fspath__");
}

// The path that `data` (str or os.PathLike) names, as the system takes it;
// ValueError for a NUL in it, as Python's own calls give.
std::filesystem::path pathOf(py::handle data, const Place& place) {
  const py::object path = py::module_::import("os").attr("fspath")(data);
  if (!PyUnicode_Check(path.ptr()) && !PyBytes_Check(path.ptr())) kindError(place, "str or bytes from __fspath__", path);
  const std::string encoded = nameOf(path, place);
  if (encoded.find('\0') != std::string::npos) throw py::value_error(place.argument + ": embedded null byte");
#ifdef _WIN32
  // The path's own UTF-16, whatever the code page holds.
  if (PyUnicode_Check(path.ptr())) return std::filesystem::path(py::cast<std::wstring>(path));
#endif
  return std::filesystem::path(encoded);
}

py::bytes pyBytes(std::span<const std::uint8_t> bytes) {
  return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

template <std::size_t N>
py::bytes pyBytes(const std::array<char, N>& bytes) {
  return py::bytes(bytes.data(), bytes.size());
}

py::object optional(const std::optional<std::int32_t>& value) {
  return value ? py::object(py::int_(*value)) : py::object(py::none());
}

template <class T>
py::object optionalOf(const std::optional<T>& value) {
  return value ? py::cast(*value) : py::object(py::none());
}

std::optional<std::int32_t> optionalInt(py::handle value) {
  if (value.is_none()) return std::nullopt;
  return py::cast<std::int32_t>(value);
}

// The named tuples of halvorn._values, taken once when the module is made
// and kept for the interpreter's life.
struct Values {
  py::object entry, recordEntry, checksum, record, diagnostic, fixupPosition, addressRange, codeRange, imageInfo,
      image;
};
Values* values = nullptr;

py::object value(const halvorn::ProcedureEntry& e) { return values->entry(e.number, pyBytes(e.name), e.address); }
py::object value(const halvorn::FixupPosition& f) { return values->fixupPosition(f.address, f.line, f.count); }
py::object value(const halvorn::AddressRange& r) { return values->addressRange(r.first, r.last); }

py::object value(const halvorn::Record& r) {
  const py::object entry = r.entry ? values->recordEntry(optional(r.entry->number), pyBytes(r.entry->name), r.entry->address)
                                   : py::object(py::none());
  return values->record(r.line, std::string("P") + r.type, optional(r.address), pyBytes(r.bytes()), entry,
                        values->checksum(optional(r.checksum.found), optional(r.checksum.expected)),
                        optionalOf(r.error), optional(r.column), r.afterStop);
}

py::object value(const halvorn::Diagnostic& d) {
  return values->diagnostic(d.line, optional(d.column), optional(d.endColumn),
                            std::string(halvorn::severityName(d.severity)), d.code, d.message, d.afterStop);
}

template <class T>
py::list listOf(const T& items) {
  py::list list;
  for (const auto& item : items) list.append(value(item));
  return list;
}

// The values back, for a pickled result: exactly the fields that value() fills in.
std::string bytesOf(py::handle value) { return std::string(py::bytes(py::reinterpret_borrow<py::object>(value))); }

template <std::size_t N>
std::array<char, N> nameArray(py::handle value) {
  const std::string bytes = bytesOf(value);
  std::array<char, N> name{};
  for (std::size_t k = 0; k < N && k < bytes.size(); ++k) name[k] = bytes[k];
  return name;
}

halvorn::ProcedureEntry entryOf(py::handle e) {
  const py::tuple t = py::reinterpret_borrow<py::tuple>(e);
  return {py::cast<std::int32_t>(t[0]), nameArray<halvorn::nameLength>(t[1]), py::cast<std::int32_t>(t[2])};
}

halvorn::Record recordOf(py::handle value) {
  const py::tuple t = py::reinterpret_borrow<py::tuple>(value);
  halvorn::Record r;
  r.line = py::cast<std::int32_t>(t[0]);
  const std::string type = py::cast<std::string>(t[1]);
  r.type = type.size() == 2 ? type[1] : '?';
  r.address = optionalInt(t[2]);
  const std::string data = bytesOf(t[3]);
  r.data.assign(data.begin(), data.end());
  if (!t[4].is_none()) {
    const py::tuple e = py::reinterpret_borrow<py::tuple>(t[4]);
    r.entry = halvorn::RecordEntry{optionalInt(e[0]), nameArray<halvorn::nameLength>(e[1]), py::cast<std::int32_t>(e[2])};
  }
  const py::tuple checksum = py::reinterpret_borrow<py::tuple>(t[5]);
  r.checksum = {optionalInt(checksum[0]), optionalInt(checksum[1])};
  if (!t[6].is_none()) r.error = py::cast<std::string>(t[6]);
  r.column = optionalInt(t[7]);
  r.afterStop = py::cast<bool>(t[8]);
  return r;
}

halvorn::Diagnostic diagnosticOf(py::handle value) {
  const py::tuple t = py::reinterpret_borrow<py::tuple>(value);
  const std::string severity = py::cast<std::string>(t[3]);
  halvorn::Diagnostic d{py::cast<std::int32_t>(t[0]), optionalInt(t[1]), optionalInt(t[2]),
                        severity == "error" ? halvorn::Severity::error
                        : severity == "warning" ? halvorn::Severity::warning
                                                : halvorn::Severity::note,
                        py::cast<std::string>(t[4]), py::cast<std::string>(t[5]), py::cast<bool>(t[6])};
  // The code by its stable name, which every version keeps.
  if (const std::optional<halvorn::DiagnosticCode> kind = halvorn::codeNamed(d.code)) d.kind = *kind;
  return d;
}

halvorn::FixupPosition fixupPositionOf(py::handle value) {
  const py::tuple t = py::reinterpret_borrow<py::tuple>(value);
  return {py::cast<std::int32_t>(t[0]), py::cast<std::int32_t>(t[1]), py::cast<std::int32_t>(t[2])};
}

template <class T, class Of>
std::vector<T> vectorOf(py::handle list, Of of) {
  std::vector<T> items;
  for (const py::handle item : list) items.push_back(of(item));
  return items;
}

// A result whose lists and bytes are made on first use, once; its records
// stay compact in C++ and are made one by one as Python reads them.
struct Result {
  halvorn::LoadResult result;
  py::object image, table, entries, loaderOutput, diagnostics, fixups;
};

template <class Make>
py::object cached(py::object& slot, Make make) {
  if (!slot) slot = make();
  return slot;
}

std::string hex4(std::int32_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text = "$";
  for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 15];
  return text;
}

// What a person wants to see first: the verdict, the image's range, the
// entries, the first diagnostics.
std::string resultRepr(const halvorn::LoadResult& r) {
  std::string text = "<LoadResult ";
  if (r.loads) {
    text += "loads " + hex4(r.imageFirst.value_or(0)) + ".." + hex4(r.imageLast.value_or(0));
  } else {
    text += "refused at line " + std::to_string(r.failedLine.value_or(0));
  }
  text += ", " + std::to_string(r.entries.size()) + (r.entries.size() == 1 ? " entry" : " entries");
  constexpr std::size_t shown = 3;
  for (std::size_t k = 0; k < r.entries.size() && k < shown; ++k) {
    const halvorn::ProcedureEntry& e = r.entries[k];
    std::string name(e.name.begin(), e.name.end());
    name.erase(name.find_last_not_of(' ') + 1);
    text += std::string(k == 0 ? " (" : ", ") + std::to_string(e.number) + " " + std::string(py::repr(py::bytes(name))) +
            " " + hex4(e.address);
  }
  if (r.entries.size() > shown) text += ", ...";
  if (!r.entries.empty()) text += ")";
  text += ", " + std::to_string(r.diagnostics.size()) + (r.diagnostics.size() == 1 ? " diagnostic" : " diagnostics");
  for (std::size_t k = 0; k < r.diagnostics.size() && k < shown; ++k) {
    const halvorn::Diagnostic& d = r.diagnostics[k];
    text += std::string(k == 0 ? ": " : "; ") + std::to_string(d.line) +
            (d.column ? ":" + std::to_string(*d.column) : "") + " " + std::string(halvorn::severityName(d.severity)) +
            " " + d.code;
  }
  if (r.diagnostics.size() > shown) text += "; ...";
  return text + ">";
}

// One record of `list`, by Python's index (negative from the end).
py::object recordAt(const halvorn::RecordList& list, std::int64_t index) {
  const auto size = static_cast<std::int64_t>(list.size());
  if (index < 0) index += size;
  if (index < 0 || index >= size) throw py::index_error("records: index out of range");
  return value(list[static_cast<std::size_t>(index)]);
}

// The state a pickled record list is made again from: its records as tuples.
py::list recordStates(const halvorn::RecordList& list) {
  py::list states;
  for (const halvorn::Record& r : list) states.append(value(r));
  return states;
}

// An iteration over a record list, which it holds.
struct RecordCursor {
  py::object owner;
  const halvorn::RecordList* list;
  std::size_t index;
};

halvorn::RecordList recordListOf(py::handle states) {
  halvorn::RecordList list;
  for (const py::handle item : states) list.push_back(recordOf(item));
  return list;
}

halvorn::Records recordsWanted(bool records) { return records ? halvorn::Records::keep : halvorn::Records::drop; }

// The object file `data` as load, visitRecords and their kin take it: a
// path, or bytes held while the loader runs without the interpreter lock.
struct ObjectSource {
  ObjectSource(py::handle data, py::handle name) {
    if (isPath(data)) {
      path = pathOf(data, "data");
      return;
    }
    if (!PyObject_CheckBuffer(data.ptr())) kindError("data", "a bytes-like object, str or os.PathLike", data);
    bytes.emplace(data, "data");
    shown = nameOf(name, "name");
  }

  std::optional<std::filesystem::path> path;
  std::optional<HeldBytes> bytes;
  std::string shown;
};

Result load(py::handle data, py::handle loadAddress, py::handle name, py::handle records) {
  const std::int64_t address = integer(loadAddress, "load_address");
  const halvorn::Records wanted = recordsWanted(flag(records, "records"));
  const ObjectSource source(data, name);
  Result out;
  // Released before the bytes, which other threads may not resize meanwhile.
  py::gil_scoped_release unlocked;
  out.result = source.path ? halvorn::loadFile(*source.path, address, wanted)
                           : halvorn::load(source.bytes->text(), address, source.shown, wanted);
  return out;
}

// Each record handed to `visit` with the interpreter lock held, the load
// itself running without it.
Result visitRecords(py::handle data, py::handle visit, py::handle loadAddress, py::handle name) {
  if (!PyCallable_Check(visit.ptr())) kindError("visit", "a callable", visit);
  const std::int64_t address = integer(loadAddress, "load_address");
  const ObjectSource source(data, name);
  const halvorn::RecordVisitor each = [visit](const halvorn::Record& record) {
    const py::gil_scoped_acquire locked;
    visit(value(record));
  };
  Result out;
  py::gil_scoped_release unlocked;
  out.result = source.path ? halvorn::visitFileRecords(*source.path, each, address)
                           : halvorn::visitRecords(source.bytes->text(), each, address, source.shown);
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
  if (!PyUnicode_Check(name.ptr())) return std::string(HeldBytes(name, place).text());
  const py::object encoded = py::reinterpret_steal<py::object>(PyUnicode_AsASCIIString(name.ptr()));
  if (!encoded) {
    PyErr_Clear();
    throw py::value_error(place.argument + ": a name given as str must be ASCII; give bytes for others" +
                          (place.item ? " (item " + std::to_string(*place.item) + ")" : ""));
  }
  return std::string(py::bytes(encoded));
}

// (number, name, offset) tuples, as writeObject takes them.
std::vector<halvorn::EntryPoint> entryPoints(py::handle entries) {
  std::vector<halvorn::EntryPoint> points;
  const Place place("entries");
  const py::list list = items(entries, place);
  for (std::size_t k = 0; k < list.size(); ++k) {
    const Place item = place.atItem(k);
    const py::tuple entry = fields(list[k], 3, item);
    points.push_back({integer(entry[0], item.withField("number")), entryName(entry[1], item.withField("name")),
                      integer(entry[2], item.withField("offset"))});
  }
  return points;
}

// (number, name, address) tuples, such as a result's entries, as
// writeImage takes them: the name padded with blanks to its 8 bytes.
std::vector<halvorn::ProcedureEntry> procedureEntries(py::handle entries) {
  std::vector<halvorn::ProcedureEntry> table;
  const Place place("entries");
  const py::list list = items(entries, place);
  for (std::size_t k = 0; k < list.size(); ++k) {
    const Place item = place.atItem(k);
    const py::tuple entry = fields(list[k], 3, item);
    const std::int64_t number = integer(entry[0], item.withField("number"));
    const std::string name = entryName(entry[1], item.withField("name"));
    const std::int64_t address = integer(entry[2], item.withField("address"));
    if (number < 0 || number >= static_cast<std::int64_t>(halvorn::tableEntries)) {
      throw py::value_error("entries: number " + std::to_string(number) + " is outside 0..99" + item.where());
    }
    if (name.size() > halvorn::nameLength) {
      throw py::value_error("entries: entry " + std::to_string(number) + ": the name holds " +
                            std::to_string(name.size()) + " bytes, more than 8");
    }
    if (address < 0 || address > 65535) {
      throw py::value_error("entries: entry " + std::to_string(number) + ": address " + std::to_string(address) +
                            " is outside 0..65535");
    }
    halvorn::ProcedureEntry made{static_cast<std::int32_t>(number), {}, static_cast<std::int32_t>(address)};
    made.name.fill(' ');
    name.copy(made.name.data(), name.size());
    table.push_back(made);
  }
  return table;
}

py::bytes writeObject(py::handle code, py::handle entries, py::handle fixups, py::handle recordBytes,
                      py::handle loadAddress) {
  const HeldBytes bytes(code, "code");
  const std::vector<halvorn::EntryPoint> points = entryPoints(entries);
  std::vector<halvorn::Fixup> patches;
  const Place fixupsPlace("fixups");
  const py::list fixupItems = items(fixups, fixupsPlace);
  for (std::size_t k = 0; k < fixupItems.size(); ++k) {
    const Place item = fixupsPlace.atItem(k);
    const py::tuple fixup = fields(fixupItems[k], 2, item);
    patches.push_back({integer(fixup[0], item.withField("offset")), integer(fixup[1], item.withField("value"))});
  }
  const std::int64_t perRecord = integer(recordBytes, "record_bytes");
  std::optional<std::int64_t> address;
  if (!loadAddress.is_none()) address = integer(loadAddress, "load_address");
  std::string written;
  {
    py::gil_scoped_release unlocked;
    written = halvorn::writeObject(bytes.bytes(), points, patches, perRecord, address);
  }
  return py::bytes(written);
}

py::bytes writeImage(py::handle image, py::handle entries, py::handle loadAddress, py::handle recordBytes) {
  const HeldBytes bytes(image, "image");
  const std::vector<halvorn::ProcedureEntry> table = procedureEntries(entries);
  const std::int64_t address = integer(loadAddress, "load_address");
  const std::int64_t perRecord = integer(recordBytes, "record_bytes");
  std::string written;
  {
    py::gil_scoped_release unlocked;
    written = halvorn::writeImage(bytes.bytes(), table, address, perRecord);
  }
  return py::bytes(written);
}

// `call`, with the library's "bytes" and "path" named as the Python
// function names them: its argument data.
template <class Call>
auto namingData(Call call) {
  try {
    return call();
  } catch (const halvorn::ArgumentError& error) {
    if (error.argument() != "bytes" && error.argument() != "path") throw;
    throw py::value_error("data: " + error.detail());
  }
}

// The bytes of a file named by `data`, or of `data` itself, for the image
// and table readers.
template <class FromBytes, class FromFile>
auto readEither(py::handle data, FromBytes fromBytes, FromFile fromFile) {
  if (isPath(data)) {
    const std::filesystem::path path = pathOf(data, "data");
    return namingData([&] { return fromFile(path); });
  }
  const HeldBytes bytes(data, "data");
  return namingData([&] { return fromBytes(bytes.bytes()); });
}

py::object readImage(py::handle data, py::handle loadAddress) {
  const std::int64_t address = integer(loadAddress, "load_address");
  const halvorn::Image image = readEither(
      data, [&](std::span<const std::uint8_t> bytes) { return halvorn::readImage(bytes, address); },
      [&](const std::filesystem::path& path) { return halvorn::readImageFile(path, address); });
  return values->image(image.first, image.last, pyBytes(image.bytes));
}

py::tuple readTable(py::handle data) {
  const halvorn::TableAddresses table = readEither(
      data, [](std::span<const std::uint8_t> bytes) { return halvorn::readTable(bytes); },
      [](const std::filesystem::path& path) { return halvorn::readTableFile(path); });
  py::tuple addresses(table.size());
  for (std::size_t k = 0; k < table.size(); ++k) addresses[k] = py::int_(table[k]);
  return addresses;
}

const halvorn::LoadResult& resultOf(py::handle result) {
  if (!py::isinstance<Result>(result)) kindError("result", "LoadResult", result);
  return py::cast<const Result&>(result).result;
}

py::object imageInfo(py::handle result) {
  const halvorn::ImageInfo info = halvorn::imageInfo(resultOf(result));
  py::list ranges;
  for (const halvorn::CodeRange& range : info.codeRanges) {
    ranges.append(values->codeRange(value(range.range), py::cast(range.entries)));
  }
  return values->imageInfo(value(info.image), info.code ? value(*info.code) : py::object(py::none()), ranges,
                           listOf(info.fixups), listOf(info.fixupsPastImage), listOf(info.entries),
                           listOf(info.freeStore), info.codeRoom);
}

// The interpreter's OSError for a file the library could not read, made
// by errno: FileNotFoundError, IsADirectoryError and their kin.
void raiseFileError(const halvorn::FileError& error) {
  const py::object raised = py::reinterpret_borrow<py::object>(PyExc_OSError)(
      error.code().value(), error.reason(), py::bytes(error.path()).attr("decode")("utf-8", "surrogateescape"));
  PyErr_SetObject(PyExc_OSError, raised.ptr());
}

}  // namespace

PYBIND11_MODULE(_halvorn, m) {
  m.doc() = "The Halvorn loader and checker in-process (see the package halvorn).";

  const py::module_ made = py::module_::import("halvorn._values");
  values = new Values{made.attr("Entry"),         made.attr("RecordEntry"),  made.attr("Checksum"),
                      made.attr("Record"),        made.attr("Diagnostic"),   made.attr("FixupPosition"),
                      made.attr("AddressRange"),  made.attr("CodeRange"),    made.attr("ImageInfo"),
                      made.attr("Image")};

  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const halvorn::ArgumentError& error) {
      PyErr_SetString(PyExc_ValueError, (pythonArgument(error.argument()) + ": " + error.detail()).c_str());
    } catch (const halvorn::FileError& error) {
      raiseFileError(error);
    }
  });

  m.attr("version") = std::string(halvorn::version);
  // The codes' stable names, by value: the public header's enumeration, whose
  // values are only ever appended.
  py::list codes;
  for (std::uint16_t value = 0;; ++value) {
    const std::string_view name = halvorn::codeName(static_cast<halvorn::DiagnosticCode>(value));
    if (name.empty()) break;
    codes.append(py::str(name.data(), name.size()));
  }
  m.attr("CODES") = py::tuple(codes);
  m.attr("DEFAULT_LOAD_ADDRESS") = halvorn::defaultLoadAddress;
  m.attr("MAX_RECORD_BYTES") = halvorn::maxRecordBytes;

  py::class_<RecordCursor>(m, "RecordIterator", "The records of a RecordList, made one by one.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", [](RecordCursor& cursor) {
        if (cursor.index >= cursor.list->size()) throw py::stop_iteration();
        return value((*cursor.list)[cursor.index++]);
      });

  py::class_<halvorn::RecordList>(m, "RecordList",
                                  "The records of a load, kept compact: each Record is made as it is read.")
      .def("__len__", &halvorn::RecordList::size)
      .def("__getitem__", [](const halvorn::RecordList& list, std::int64_t index) { return recordAt(list, index); })
      .def("__getitem__",
           [](const halvorn::RecordList& list, const py::slice& slice) {
             std::size_t start = 0, stop = 0, step = 0, length = 0;
             if (!slice.compute(list.size(), &start, &stop, &step, &length)) throw py::error_already_set();
             py::list picked;
             for (std::size_t k = 0; k < length; ++k, start += step) picked.append(value(list[start]));
             return picked;
           })
      .def(
          "__iter__",
          [](py::object self) {
            return RecordCursor{self, &py::cast<const halvorn::RecordList&>(self), 0};
          })
      // Equal to another list of the same records, and to a list of them.
      .def("__eq__", [](const halvorn::RecordList& a, py::handle b) -> py::object {
        if (py::isinstance<halvorn::RecordList>(b)) return py::bool_(a == py::cast<const halvorn::RecordList&>(b));
        if (py::isinstance<py::list>(b)) return py::bool_(recordStates(a).equal(b));
        return py::reinterpret_borrow<py::object>(Py_NotImplemented);
      })
      .def("__repr__", [](const halvorn::RecordList& list) {
        return "<RecordList of " + std::to_string(list.size()) + (list.size() == 1 ? " record>" : " records>");
      })
      .def(py::pickle([](const halvorn::RecordList& list) { return py::make_tuple(recordStates(list)); },
                      [](const py::tuple& state) { return recordListOf(state[0]); }));
  py::class_<Result>(m, "LoadResult", "The loader's whole verdict on an object file, and the checker's.")
      .def_property_readonly("loads", [](const Result& r) { return r.result.loads; }, "Whether the loader loads it.")
      .def_property_readonly(
          "image", [](Result& r) { return cached(r.image, [&] { return pyBytes(r.result.image); }); },
          "What NAME.bin would hold; empty when refused.")
      .def_property_readonly(
          "table", [](Result& r) { return cached(r.table, [&] { return pyBytes(r.result.table); }); },
          "What NAME.proc would hold (200 bytes); empty when refused.")
      .def_property_readonly("image_first", [](const Result& r) { return optional(r.result.imageFirst); },
                             "The image's first address, when it loads.")
      .def_property_readonly("image_last", [](const Result& r) { return optional(r.result.imageLast); },
                             "The image's last address (PC), when it loads.")
      .def_property_readonly("failed_line", [](const Result& r) { return optional(r.result.failedLine); },
                             "The refused record's line, or None.")
      .def_property_readonly(
          "entries", [](Result& r) { return cached(r.entries, [&] { return py::object(listOf(r.result.entries)); }); },
          "The procedure entries, by number: Entry(number, name, address).")
      .def_property_readonly(
          "loader_output",
          [](Result& r) {
            return cached(r.loaderOutput, [&] {
              py::list lines;
              for (const std::string& line : r.result.loaderOutput) lines.append(py::bytes(line));
              return py::object(lines);
            });
          },
          "The loader's console lines, byte for byte, CR LF removed.")
      .def_property_readonly(
          "records", [](const Result& r) -> const halvorn::RecordList& { return r.result.records; },
          py::return_value_policy::reference_internal, "Every record, as a sequence; empty with records=False.")
      .def_property_readonly(
          "diagnostics",
          [](Result& r) { return cached(r.diagnostics, [&] { return py::object(listOf(r.result.diagnostics)); }); },
          "Every error, warning and note, in line order.")
      .def_property_readonly(
          "fixups", [](Result& r) { return cached(r.fixups, [&] { return py::object(listOf(r.result.fixups)); }); },
          "The positions that fix-up records patched, each once, by address.")
      .def("__eq__",
           [](const Result& a, py::handle b) -> py::object {
             if (!py::isinstance<Result>(b)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             return py::bool_(a.result == py::cast<const Result&>(b).result);
           })
      .def("__repr__", [](const Result& r) { return resultRepr(r.result); })
      .def(py::pickle(
          [](py::handle self) {
            Result& r = py::cast<Result&>(self);
            return py::make_tuple(r.result.loads, self.attr("image"), self.attr("table"), optional(r.result.imageFirst),
                                  optional(r.result.imageLast), self.attr("entries"), self.attr("loader_output"),
                                  optional(r.result.failedLine), self.attr("records"), self.attr("diagnostics"),
                                  self.attr("fixups"));
          },
          [](const py::tuple& s) {
            Result r;
            halvorn::LoadResult& out = r.result;
            out.loads = py::cast<bool>(s[0]);
            const std::string image = bytesOf(s[1]), table = bytesOf(s[2]);
            out.image.assign(image.begin(), image.end());
            out.table.assign(table.begin(), table.end());
            out.imageFirst = optionalInt(s[3]);
            out.imageLast = optionalInt(s[4]);
            out.entries = vectorOf<halvorn::ProcedureEntry>(s[5], entryOf);
            out.loaderOutput = vectorOf<std::string>(s[6], bytesOf);
            out.failedLine = optionalInt(s[7]);
            out.records = py::cast<const halvorn::RecordList&>(s[8]);
            out.diagnostics = vectorOf<halvorn::Diagnostic>(s[9], diagnosticOf);
            out.fixups = vectorOf<halvorn::FixupPosition>(s[10], fixupPositionOf);
            return r;
          }));

  m.def("load", &load);
  m.def("visit_records", &visitRecords);
  m.def("write_object", &writeObject);
  m.def("write_image", &writeImage);
  m.def("code_record", [](py::handle data) {
    const HeldBytes bytes(data, "data");
    return py::bytes(namingData([&] { return halvorn::codeRecord(bytes.bytes()); }));
  });
  m.def("fixup_record", [](py::handle offset, py::handle value) {
    return py::bytes(halvorn::fixupRecord(integer(offset, "offset"), integer(value, "value")));
  });
  m.def("entry_record", [](py::handle number, py::handle name) {
    return py::bytes(halvorn::entryRecord(integer(number, "number"), entryName(name, "name")));
  });
  m.def("end_record", [] { return py::bytes(halvorn::endRecord()); });
  m.def("record_checksum",
        [](py::handle fields) { return halvorn::recordChecksum(HeldBytes(fields, "fields").bytes()); });
  m.def("read_image", &readImage);
  m.def("read_table", &readTable);
  m.def("image_info", &imageInfo);
  m.def("info_text", [](py::handle result) { return halvorn::infoText(halvorn::imageInfo(resultOf(result))); });
  m.def("hex_dump", [](py::handle data, py::handle firstAddress) {
    const HeldBytes bytes(data, "data");
    const std::int64_t first = integer(firstAddress, "first_address");
    return namingData([&] { return halvorn::hexDump(bytes.bytes(), first); });
  });
  m.def("parse_load_address", [](py::handle text) -> py::object {
    if (!PyUnicode_Check(text.ptr())) kindError("text", "str", text);
    return optional(halvorn::parseLoadAddress(py::cast<std::string>(text)));
  });
}
