# The loader's start-up is most of a run, so the shipped program loads and
# relocates no shared libraries. Where no static C library links (macOS, a
# system without libc.a) or a sanitizer runtime must be loaded, the program
# is linked dynamically and configure says so in one line.
include(CheckCXXSourceCompiles)

set(HALVORN_LINK_STATIC OFF)
if(HALVORN_STATIC AND (MSVC OR HALVORN_SANITIZE OR HALVORN_FUZZ))
  message(STATUS "Sanitizer or MSVC build: the loader is linked dynamically")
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
    message(STATUS "No static C library links here: the loader is linked dynamically")
  endif()
endif()

# Links `target` statically when the check above allows it.
function(halvorn_link_statically_if_possible target)
  if(HALVORN_LINK_STATIC)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
