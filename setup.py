"""Builds the extension halvorn._halvorn with the project's own CMake build.

CMake configures the tree with HALVORN_PYTHON on, the tests and the static
link off and position-independent code on, then builds the module's target
alone, straight into the place setuptools packs it from.
"""

import os
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DHALVORN_PYTHON=ON",
            "-DBUILD_TESTING=OFF",
            "-DHALVORN_STATIC=OFF",
            "-DCMAKE_POSITION_INDEPENDENT_CODE=ON",
            f"-DPython_EXECUTABLE={sys.executable}",
            f"-DHALVORN_PYTHON_OUTPUT_DIR={target.parent}",
        ]
        subprocess.run(configure, check=True)
        jobs = os.environ.get("HALVORN_BUILD_JOBS", str(os.cpu_count() or 2))
        subprocess.run(["cmake", "--build", str(build), "--target", "halvorn_python", "-j", jobs], check=True)
        if not target.exists():
            raise RuntimeError(f"CMake built no {target.name}")


setup(
    packages=["halvorn"],
    package_dir={"": "python"},
    package_data={"halvorn": ["__init__.pyi", "py.typed"]},
    ext_modules=[CMakeExtension("halvorn._halvorn")],
    cmdclass={"build_ext": CMakeBuild},
    # Not build/, the CMake presets' build tree.
    options={"build": {"build_base": "build-python"}},
)
