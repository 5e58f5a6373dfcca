"""The module under hostile input, as the programs are: what a program refuses with one
ERROR line the module raises as TarvelError (or ValueError for an argument), never a
bare RuntimeError, a hang on a device or FIFO, or an answer from the wrong file."""

import math
import os
import shutil
import signal
import subprocess

import numpy as np
import pytest

import tarvel


@pytest.fixture(autouse=True)
def no_hang():
    """A read that blocks (a FIFO opened for reading) fails the test instead of hanging it."""
    def stop(signum, frame):
        raise TimeoutError("the call did not return within 20 s")
    old = signal.signal(signal.SIGALRM, stop)
    signal.alarm(20)
    yield
    signal.alarm(0)
    signal.signal(signal.SIGALRM, old)


@pytest.fixture
def result_table(source_dir, tmp_path):
    path = tmp_path / "result.txt"
    shutil.copy(source_dir / "tests" / "plot" / "data" / "sample_result.txt", path)
    return path


@pytest.fixture
def odd_files(tmp_path):
    """A directory, a FIFO, and a catalogue directory holding a FIFO."""
    directory = tmp_path / "a_directory"
    directory.mkdir()
    fifo = tmp_path / "a_fifo"
    os.mkfifo(fifo)
    catalogue = tmp_path / "inventry"
    catalogue.mkdir()
    os.mkfifo(catalogue / "scenes.csv")
    return {"directory": directory, "fifo": fifo, "catalogue": catalogue}


@pytest.mark.parametrize("call, text", [
    (lambda f, s: tarvel.read_catalogue(f["catalogue"]), "cannot open file"),
    (lambda f, s: tarvel.read_result_table(f["fifo"]), "is not a regular file"),
    (lambda f, s: tarvel.read_result_table(f["directory"]), "is not a regular file"),
    (lambda f, s: tarvel.search(s / "examples" / "inventry", mode_table=s / "data" / "ondrel_table.dat",
                                sensor_table=f["directory"]), "the sensor table"),
    (lambda f, s: tarvel.search(s / "examples" / "inventry", mode_table=f["fifo"],
                                sensor_table=s / "data" / "sensor_table.dat"), "mode table"),
    (lambda f, s: tarvel.search(f["catalogue"], mode_table=s / "data" / "ondrel_table.dat"), "cannot open file"),
], ids=["catalogue FIFO", "result FIFO", "result directory", "sensor table directory", "mode table FIFO",
        "search over a FIFO"])
def test_unreadable_inputs_raise_tarvel_error(odd_files, source_dir, call, text):
    with pytest.raises(tarvel.TarvelError) as caught:
        call(odd_files, source_dir)
    assert caught.value.status == 1
    lines = caught.value.message.splitlines()
    assert lines and all(line.startswith("ERROR : ") for line in lines), lines
    assert text in caught.value.message


@pytest.mark.skipif(not hasattr(tarvel._tarvel, "import_umm_g"), reason="built without the archive importer")
@pytest.mark.parametrize("which", ["records", "mode_table"])
@pytest.mark.parametrize("kind", ["directory", "fifo"])
def test_import_of_odd_files_raises_tarvel_error(odd_files, source_dir, which, kind):
    records = source_dir / "examples" / "umm-g" / "s1_p94_f210.json"
    with pytest.raises(tarvel.TarvelError) as caught:
        if which == "records":
            tarvel.import_umm_g(odd_files[kind], mode_table=None)
        else:
            tarvel.import_umm_g(records, mode_table=odd_files[kind])
    assert caught.value.status == 1 and caught.value.message.startswith("ERROR : ")


def test_paths_with_nul_are_refused(result_table):
    """The C++ side would read "result.txt\\0x" as result.txt: another file than named."""
    for call in (lambda: tarvel.read_result_table(f"{result_table}\0x"),
                 lambda: tarvel.read_catalogue("inventry\0/etc"),
                 lambda: tarvel.select_network(f"{result_table}\0x")):
        with pytest.raises(ValueError, match="without NUL"):
            call()


# Each condition's value as Tarvel_network's option takes it or refuses it: the module
# takes and refuses the same values.
@pytest.mark.parametrize("name, value", [
    ("nearest", 0), ("nearest", 1), ("bridges", 400), ("bridges", 182), ("bridges", 182.5),
    ("min_coherence", 2), ("min_coherence", 1), ("min_coherence", 0), ("max_days", -1), ("max_days", 0),
    ("max_bperp", 1e6), ("max_ratio", -0.1),
    # Beyond a double, beyond the program's whole numbers, and the largest double.
    ("max_days", 2**1024), ("nearest", 2**70), ("sequential", 2**64), ("max_bperp", 1e308),
])
def test_conditions_taken_as_tarvel_network_takes_them(network_program, source_dir, result_table, tmp_path,
                                                        name, value):
    detail = []
    if name in ("min_coherence", "max_ratio"):
        detail = ["--detail", str(tmp_path / "missing_detail.csv")]
    option = "--" + name.replace("_", "-")
    r = subprocess.run([str(network_program), option, str(value), *detail, "--out", str(tmp_path / "net"),
                        str(result_table)], capture_output=True, text=True, timeout=60)
    refused = "invalid value" in r.stdout + r.stderr
    assert refused or r.returncode == 0 or detail, r.stdout + r.stderr
    pairs = tarvel.read_result_table(result_table)
    if refused:
        # The program's text of what it expects: "ERROR : invalid value 'V' for --N (TEXT)".
        expected = r.stdout[r.stdout.index("(") + 1:r.stdout.rindex(")")]
        with pytest.raises(ValueError) as caught:
            tarvel.select_network(pairs, **{name: value})
        assert str(caught.value).startswith(f"{name}: {expected}, not "), (str(caught.value), r.stdout)
    else:
        tarvel.select_network(pairs, **{name: value})


# What names nothing in the whole table (a star's reference, an entry of a list of scenes
# or pairs) the module refuses as Tarvel_network refuses it: TarvelError, the program's
# line and status; the table named as the program names it (the path given, or "pairs").
@pytest.mark.parametrize("options, kwargs", [
    (["--star", "20990101"], {"star": "20990101"}),
    (["--star", "20200406", "--exclude-scenes", "ODLA205710680, NOSUCH"],
     {"star": "20200406", "exclude_scenes": ["ODLA205710680", "NOSUCH"]}),
    (["--include-pairs", "20150113_20150114"], {"include_pairs": "20150113_20150114"}),
    (["--exclude-pairs", "20200105_20200220,ODLA205710680:ODLD301429500"],
     {"exclude_pairs": "20200105_20200220,ODLA205710680:ODLD301429500"}),
])
def test_names_of_nothing_refused_as_tarvel_network_refuses_them(network_program, result_table, tmp_path, options,
                                                                  kwargs):
    r = subprocess.run([str(network_program), *options, "--out", str(tmp_path / "net"), str(result_table)],
                       capture_output=True, text=True, timeout=60)
    assert r.returncode == 1 and r.stdout.startswith("ERROR : no track of "), r.stdout
    assert not (tmp_path / "net").exists()
    with pytest.raises(tarvel.TarvelError) as caught:
        tarvel.select_network(str(result_table), **kwargs)
    assert caught.value.message == r.stdout and caught.value.status == 1
    with pytest.raises(tarvel.TarvelError) as caught:
        tarvel.select_network(tarvel.read_result_table(result_table), **kwargs)
    assert caught.value.message == r.stdout.replace(f"'{result_table}'", "'pairs'")


def test_baselines_that_are_not_numbers_are_refused(result_table):
    pairs = tarvel.read_result_table(result_table)
    chosen = tarvel.select_network(pairs, max_bperp=100)
    assert 0 < len(chosen) < len(pairs)
    for name in ("bperp", "bpara"):
        broken = pairs.copy()
        broken[name][1] = math.nan
        with pytest.raises(ValueError, match=f"pair 1: {name} nan is not a finite number"):
            tarvel.select_network(broken, max_bperp=100)
    broken = pairs.copy()
    broken["bperp"][0] = np.inf
    with pytest.raises(ValueError, match="pair 0: bperp inf"):
        tarvel.select_network(broken)
