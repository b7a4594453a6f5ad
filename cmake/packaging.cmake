# Packages made with cpack from a build tree: a Debian package on Linux, a
# zip of the program and its documents on Windows.
set(CPACK_PACKAGE_NAME halvornbinloader)
set(CPACK_PACKAGE_VENDOR "The Halvorn project developers")
set(CPACK_PACKAGE_CONTACT "The Halvorn project developers <halvorn@example.invalid>")
set(HALVORN_PACKAGE_SUMMARY "binary loader of the Halvorn programming system")
# Lines within 80 columns, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION [=[
Reads a Halvorn object file (text lines of hexadecimal records: code bytes,
16-bit fix-ups and procedure entry points, each closed by a checksum),
checks every record, and writes the program's memory image and its
procedure address table for the target machine.
.
The first record that fails its check stops the load, so a wrong image is
never written. halvornobjcheck reads object files exactly as the loader
does and explains every record: the column of a fault, the checksum a
record should have, and the loader's verdict. The package holds both
programs, their manual pages, the object file format reference and example
object files with their expected results.]=])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${HALVORN_PACKAGE_SUMMARY}")
  # The programs and their documents (every file installed with no
  # component) under the zip's usual name: the library, its header and its
  # CMake and pkg-config files (the "dev" component) are for the Debian
  # package. A zip takes components only when they are asked for.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified)
  set(CPACK_ARCHIVE_UNSPECIFIED_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64")
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The C and C++ run-time libraries the program links, with the versions
  # its symbols need, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Two packages: the programs (every file installed with no component) and
  # libhalvorn-dev, the library (the "dev" component). Each description
  # starts with its own summary line, so no common summary is set.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(HALVORN_PACKAGE_COMPONENTS Unspecified dev CACHE STRING "The components cpack makes packages of")
  set(CPACK_COMPONENTS_ALL ${HALVORN_PACKAGE_COMPONENTS})
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME halvornbinloader)
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "${HALVORN_PACKAGE_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_DEBIAN_DEV_PACKAGE_NAME libhalvorn-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEV_DESCRIPTION [=[
Halvorn object files loaded, checked and written in-process (C++)
The library halvorn runs the Halvorn binary loader and its object file
checker inside a program: halvorn::load and halvorn::loadFile give the
loader's whole verdict without touching any file (the image, the procedure
address table, the loader's output lines, the failed line) and the
checker's every diagnostic with its stable name; halvorn::writeObject
writes object files that load and check clean. Calls may run at once on
any number of threads.
.
The package holds the header, the static library, a CMake package
(find_package(halvorn), target halvorn::halvorn) and halvorn.pc.]=])
  # A build with the Python module makes python3-halvorn, for the Python it
  # was built with, where its components name "python"
  # (scripts/make-python-package.sh).
  if(HALVORN_PYTHON)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-halvorn)
    set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
    set(HALVORN_PYTHON_VERSION "${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}")
    math(EXPR HALVORN_PYTHON_AFTER "${Python_VERSION_MINOR} + 1")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${HALVORN_PYTHON_VERSION}~), python3 (<< ${Python_VERSION_MAJOR}.${HALVORN_PYTHON_AFTER})")
    set(CPACK_DEBIAN_PYTHON_DESCRIPTION [=[
Halvorn object files loaded, checked and written in-process (Python 3)
The module halvorn runs the Halvorn binary loader and its object file
checker inside a Python program: halvorn.load gives the loader's whole
verdict without touching any file (the image, the procedure address table,
the loader's output lines, the failed line) and the checker's every record
and diagnostic, as values that compare and pickle; visit_records hands the
records over one at a time. write_object and write_image write object files
that load and check clean, and the record writers one line at a time. Calls
release the interpreter lock.
.
The package holds the module with its type stub for Debian's Python 3.]=])
  endif()
endif()

include(CPack)
