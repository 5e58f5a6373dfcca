"""The package as a user meets it: version, help, the examples of docs/python.md and the
README, the installed copy."""

import os
import pathlib
import pydoc
import re
import subprocess
import sys
import sysconfig

import pytest

import tarvel
from test_baselines import MASTER, SLAVE


def test_version_is_the_projects(source_dir):
    text = (source_dir / "CMakeLists.txt").read_text()
    version = re.search(r"^project\(Tarvel VERSION ([0-9.]+) ", text, re.M).group(1)
    assert tarvel.__version__ == version


def test_help_reads_well():
    text = pydoc.render_doc(tarvel, renderer=pydoc.plaintext)
    assert "baselines(master: 'Any', slave: 'Any', geometry: 'str' = 'fixed_look') -> 'Baselines'" in text
    for words in ["Earth-fixed", "Parallel and perpendicular baselines (m)", "EngineError", "ValueError",
                  "TypeError", "GEOMETRIES", "search(directory", "read_catalogue(directory", "TarvelError",
                  "TarvelWarning", "read_result_table(path", "select_network(pairs", "import_umm_g(paths",
                  "SEARCH_FIELDS", "Com_Class"]:
        assert words in text
    assert "_states" not in text  # helpers stay out of the page


def test_public_names_are_the_modules_own():
    public = {name for name in dir(tarvel) if not name.startswith("_")}
    assert public == {name for name in tarvel.__all__ if not name.startswith("_")}
    for imported in ["np", "os", "Any", "Optional", "Union", "Sequence", "NamedTuple", "logging", "warnings",
                     "annotations"]:
        assert imported not in dir(tarvel)
    assert all(hasattr(tarvel, name) for name in tarvel.__all__)
    namespace: dict = {}
    exec("from tarvel import *", namespace)
    assert set(namespace) - {"__builtins__"} == set(tarvel.__all__)


def python_examples(page) -> list[tuple[str, str]]:
    """The Python examples of a page, each with the output shown after it."""
    return re.findall(r"```python\n(.*?)```\s*```text\n(.*?)```", page.read_text(), re.S)


@pytest.mark.parametrize("page, count", [("docs/python.md", 2), ("README.md", 1)])
def test_documented_examples_run_as_written(source_dir, page, count):
    examples = python_examples(source_dir / page)
    assert len(examples) == count
    for code, output in examples:
        r = subprocess.run([sys.executable, "-c", code], cwd=source_dir, capture_output=True, text=True,
                           timeout=120)
        assert r.returncode == 0, r.stderr
        assert r.stdout == output


def test_installed_where_the_interpreter_looks(build_dir, tmp_path):
    install_dir = os.environ.get("TARVEL_PYTHON_INSTALL_DIR")
    if not install_dir:
        pytest.skip("TARVEL_PYTHON_INSTALL_DIR is not set; run the tests through CTest")
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_PRELOAD")}
    prefix = tmp_path / "prefix"
    r = subprocess.run(["cmake", "--install", str(build_dir), "--prefix", str(prefix)], env=env,
                       capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, r.stdout + r.stderr
    # The interpreter's own search path holds the directory for its usual prefix
    # (/usr/local for the distribution's Python, its own prefix elsewhere).
    usual_prefix = "/usr/local" if sysconfig.get_default_scheme() == "posix_local" else sys.prefix
    assert os.path.join(usual_prefix, install_dir) in sys.path
    # The installed copy imports and computes, from elsewhere.
    env = dict(os.environ, PYTHONPATH=str(prefix / install_dir))
    script = ("import tarvel\nprint(tarvel.__file__)\n"
              f"print('%.3f' % tarvel.baselines({MASTER!r}, {SLAVE!r}).bperp[0])\n")
    r = subprocess.run([sys.executable, "-c", script],
                       cwd=tmp_path, env=env, capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    assert r.stdout.splitlines() == [str(prefix / install_dir / "tarvel" / "__init__.py"), "-311.292"]
