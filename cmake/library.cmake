# The loader as a library, halvorn: the real loader and checker run
# in-process. One static archive that holds the objects of the loader, the
# checker and the native platform, built from the programs' sources, and
# the library's own; installed with its header, a CMake package
# (find_package(halvorn), target halvorn::halvorn) and halvorn.pc, in the
# "dev" component that the libhalvorn-dev package carries.
set(HALVORN_LIBRARY_SOURCES
  src/library/arguments.cpp
  src/library/entry_point.cpp
  src/library/errors.cpp
  src/library/hex_dump.cpp
  src/library/image_files.cpp
  src/library/image_info.cpp
  src/library/load.cpp
  src/library/object_writer.cpp
  src/library/path_file.cpp
  src/library/record_list.cpp
  src/library/record_writer.cpp
  src/library/result_report.cpp
  src/library/system_errors.cpp
)
# Position-independent throughout, so that a shared library (a Python
# module, a plug-in) can link the archive. The programs keep their own
# objects as they are: those of theirs that the archive holds are built
# once more for it, where they are not position-independent already (on
# Windows all code is relocatable).
set(HALVORN_LIBRARY_PROGRAM_TARGETS halvorn_loader halvorn_core halvorn_checker halvorn_platform)
set(HALVORN_LIBRARY_PROGRAM_OBJECTS)
foreach(program_target IN LISTS HALVORN_LIBRARY_PROGRAM_TARGETS)
  if(WIN32 OR CMAKE_POSITION_INDEPENDENT_CODE)
    list(APPEND HALVORN_LIBRARY_PROGRAM_OBJECTS $<TARGET_OBJECTS:${program_target}>)
  else()
    # The same sources, include folders and libraries (the usage
    # requirements: the warnings, the folders of those below it).
    get_target_property(sources ${program_target} SOURCES)
    get_target_property(includes ${program_target} INCLUDE_DIRECTORIES)
    get_target_property(libraries ${program_target} LINK_LIBRARIES)
    add_library(${program_target}_for_library OBJECT ${sources})
    set_target_properties(${program_target}_for_library PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${program_target}_for_library PRIVATE ${includes})
    if(libraries)
      target_link_libraries(${program_target}_for_library PRIVATE ${libraries})
    endif()
    list(APPEND HALVORN_LIBRARY_PROGRAM_OBJECTS $<TARGET_OBJECTS:${program_target}_for_library>)
  endif()
endforeach()
add_library(halvorn STATIC ${HALVORN_LIBRARY_SOURCES} ${HALVORN_LIBRARY_PROGRAM_OBJECTS})
set_target_properties(halvorn PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(halvorn
  PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_features(halvorn PUBLIC cxx_std_20)
# The flags themselves, not halvorn_warnings: the installed target names no
# target of the build tree.
target_compile_options(halvorn PRIVATE ${HALVORN_WARNING_FLAGS})
add_library(halvorn::halvorn ALIAS halvorn)

# Debian's multiarch folder where the compiler names one, so that a cross
# build's pkg-config finds the library of its own architecture.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT WIN32)
  set(HALVORN_LIBRARY_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(HALVORN_LIBRARY_LIBDIR ${CMAKE_INSTALL_LIBDIR})
endif()
install(TARGETS halvorn EXPORT halvornTargets ARCHIVE DESTINATION ${HALVORN_LIBRARY_LIBDIR} COMPONENT dev)
install(FILES include/halvorn/halvorn.h include/halvorn/diagnostic_codes.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/halvorn
        COMPONENT dev)

set(HALVORN_CMAKE_PACKAGE_DIR ${HALVORN_LIBRARY_LIBDIR}/cmake/halvorn)
install(EXPORT halvornTargets NAMESPACE halvorn:: DESTINATION ${HALVORN_CMAKE_PACKAGE_DIR} COMPONENT dev)
include(CMakePackageConfigHelpers)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/halvornConfig.cmake.in
  ${PROJECT_BINARY_DIR}/halvornConfig.cmake INSTALL_DESTINATION ${HALVORN_CMAKE_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/halvornConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/halvornConfig.cmake ${PROJECT_BINARY_DIR}/halvornConfigVersion.cmake
        DESTINATION ${HALVORN_CMAKE_PACKAGE_DIR} COMPONENT dev)

# Relative to its own folder, so that the package works wherever it is unpacked.
set(HALVORN_PC_LIBDIR ${HALVORN_LIBRARY_LIBDIR})
set(HALVORN_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
file(RELATIVE_PATH HALVORN_PC_TO_PREFIX /${HALVORN_LIBRARY_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" HALVORN_PC_TO_PREFIX "${HALVORN_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/halvorn.pc.in ${PROJECT_BINARY_DIR}/halvorn.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/halvorn.pc DESTINATION ${HALVORN_LIBRARY_LIBDIR}/pkgconfig COMPONENT dev)
