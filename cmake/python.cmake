# The Python module halvorn._halvorn (python/), built with pybind11 by
# setup.py, which configures with HALVORN_PYTHON and builds only this
# target; its objects, the library's included, must then be
# position-independent (CMAKE_POSITION_INDEPENDENT_CODE).
find_package(Python REQUIRED COMPONENTS Interpreter Development.Module)
find_package(pybind11 CONFIG REQUIRED)
pybind11_add_module(halvorn_python python/halvorn_module.cpp)
set_target_properties(halvorn_python PROPERTIES OUTPUT_NAME _halvorn)
if(HALVORN_PYTHON_OUTPUT_DIR)
  set_target_properties(halvorn_python PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${HALVORN_PYTHON_OUTPUT_DIR})
endif()
target_compile_options(halvorn_python PRIVATE ${HALVORN_WARNING_FLAGS})
target_link_libraries(halvorn_python PRIVATE halvorn)
