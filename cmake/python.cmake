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

# The package halvorn as Debian's Python finds it, in the "python"
# component that the python3-halvorn package carries.
set(HALVORN_PYTHON_PACKAGE_DIR lib/python3/dist-packages/halvorn)
install(TARGETS halvorn_python LIBRARY DESTINATION ${HALVORN_PYTHON_PACKAGE_DIR} COMPONENT python)
install(FILES python/halvorn/__init__.py python/halvorn/__init__.pyi python/halvorn/_values.py python/halvorn/py.typed
        DESTINATION ${HALVORN_PYTHON_PACKAGE_DIR} COMPONENT python)
