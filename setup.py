"""Builds the Python module tarvel with the project's CMake build: the extension
tarvel._tarvel comes from the CMake target _tarvel, the package from python/tarvel/.
The CMake build runs with the interpreter that runs this script."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version() -> str:
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"^project\(Tarvel VERSION ([0-9.]+) ", text, re.M).group(1)


class CMakeExtension(Extension):
    def __init__(self, name: str) -> None:
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "2")
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=Release",
                        "-DBUILD_TESTING=OFF", "-DTARVEL_PYTHON=ON",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "_tarvel", "-j", jobs], check=True)
        built = sorted((build_dir / "python" / "tarvel").glob("_tarvel*.so"))
        if len(built) != 1:
            raise RuntimeError(f"expected one built extension in {build_dir / 'python' / 'tarvel'}, found {built}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)
        # The installed tables, the defaults of a search where no ./lib holds them.
        (target.parent / "data").mkdir(exist_ok=True)
        for table in ("ondrel_table.dat", "sensor_table.dat"):
            shutil.copyfile(ROOT / "data" / table, target.parent / "data" / table)


setup(
    version=project_version(),
    packages=["tarvel"],
    package_dir={"": "python"},
    package_data={"tarvel": ["_tarvel.pyi", "py.typed"]},
    ext_modules=[CMakeExtension("tarvel._tarvel")],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": "build-python"}},
)
