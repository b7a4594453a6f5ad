# The programs the packages ship. A run of any of them is mostly its
# start-up, so each loads and relocates no shared libraries: it is linked
# statically wherever a static C library links. Where none does (macOS, a
# system without libc.a) or a sanitizer runtime must be loaded, the programs
# are linked dynamically and configure says so in one line.
include(CheckCXXSourceCompiles)

set(HALVORN_LINK_STATIC OFF)
if(HALVORN_STATIC AND (MSVC OR HALVORN_SANITIZE OR HALVORN_FUZZ))
  message(STATUS "Sanitizer or MSVC build: the programs are linked dynamically")
elseif(HALVORN_STATIC)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles(
    "#include <string>\nint main(int argc, char**) { return static_cast<int>(std::string(argc, 'x').size()); }"
    HALVORN_STATIC_LIBRARIES_LINK)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_QUIET)
  if(HALVORN_STATIC_LIBRARIES_LINK)
    set(HALVORN_LINK_STATIC ON)
  else()
    message(STATUS "No static C library links here: the programs are linked dynamically")
  endif()
endif()

# Links `target` statically when the check above allows it, gives it the
# manifest on Windows, and installs it with the others. packaging/ names the
# shipped programs in the package.
function(halvorn_ship_program target)
  if(HALVORN_LINK_STATIC)
    target_link_options(${target} PRIVATE -static)
  endif()
  # On Windows the program carries its manifest: long paths, no other code page.
  if(WIN32)
    set(resources ${PROJECT_SOURCE_DIR}/src/programs/windows_program.rc)
    set_source_files_properties(${resources} PROPERTIES
      OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/src/programs/windows_program.manifest)
    target_sources(${target} PRIVATE ${resources})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${HALVORN_INSTALL_BINDIR})
  set_property(GLOBAL APPEND PROPERTY HALVORN_SHIPPED_PROGRAMS ${target})
endfunction()
