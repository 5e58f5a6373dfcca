"""Shared fixtures of the module's tests. CTest runs them with the built package on
PYTHONPATH and the paths below in the environment."""

import os
import pathlib

import pytest


def _path_from_env(name: str, what: str) -> pathlib.Path:
    value = os.environ.get(name)
    if not value:
        pytest.skip(f"{name} is not set ({what}); run the tests through CTest")
    return pathlib.Path(value)


@pytest.fixture(scope="session")
def engine() -> pathlib.Path:
    """The built Tarvel_core program."""
    return _path_from_env("TARVEL_ENGINE", "the built Tarvel_core program")


@pytest.fixture(scope="session")
def driver() -> pathlib.Path:
    """The built Tarvel program."""
    return _path_from_env("TARVEL_DRIVER", "the built Tarvel program")


@pytest.fixture(scope="session")
def source_dir() -> pathlib.Path:
    return _path_from_env("TARVEL_SOURCE_DIR", "the top of the source tree")


@pytest.fixture(scope="session")
def build_dir() -> pathlib.Path:
    return _path_from_env("TARVEL_BUILD_DIR", "the CMake build directory")


@pytest.fixture(scope="session")
def plot_program() -> pathlib.Path:
    """The built Tarvel_plot program."""
    return _path_from_env("TARVEL_PLOT", "the built Tarvel_plot program")


@pytest.fixture(scope="session")
def network_program() -> pathlib.Path:
    """The built Tarvel_network program."""
    return _path_from_env("TARVEL_NETWORK", "the built Tarvel_network program")


@pytest.fixture(scope="session")
def import_program() -> pathlib.Path:
    """The built Tarvel_import program (built where simdjson is found)."""
    return _path_from_env("TARVEL_IMPORT", "the built Tarvel_import program")


# The run parameters of the ALOS-2 stack of the bundled records (class ALL, its detail
# table and footprint table), as the README's tour runs it.
WD1_PARAMS = ("Com_Class = ALL\nRSP = 161\nCenter_Fram = 3150\nOpr_Mode = WD1\nTBL_No = 100\nA/D = D\n"
              "Geometry = ZERO_DOPPLER\nOut_File = ./result_wd1.txt\nOut_Detail = ./detail_wd1.csv\n"
              "Out_Footprints = ./footprints_wd1.csv\n")


@pytest.fixture(scope="session")
def records_run(tmp_path_factory, engine, driver, import_program, source_dir):
    """A run directory in which the programs imported the bundled records and searched
    the ALOS-2 stack (WD1_PARAMS): result_wd1.txt, detail_wd1.csv, footprints_wd1.csv."""
    import shutil
    import subprocess
    run = tmp_path_factory.mktemp("records-run")
    (run / "lib").mkdir()
    for table in ("ondrel_table.dat", "sensor_table.dat"):
        shutil.copy(source_dir / "data" / table, run / "lib")
    (run / "lib" / "Tarvel_core").symlink_to(engine)
    records = sorted(str(p) for p in (source_dir / "examples" / "umm-g").glob("*.json"))
    r = subprocess.run([str(import_program), *records], cwd=run, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout
    (run / "wd1.txt").write_text(WD1_PARAMS)
    r = subprocess.run([str(driver), "wd1.txt"], cwd=run, capture_output=True, text=True)
    assert r.returncode == 0 and r.stdout.endswith("MESSAGE : finished\n"), r.stdout
    return run
