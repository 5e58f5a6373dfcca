"""tarvel.baselines against the engine program, on the pairs of the sample catalogue,
and its answers to engine failures and bad arguments."""

import csv
import itertools
import math
import pathlib
import shutil
import subprocess

import numpy as np
import pytest

import tarvel

STATE_COLUMNS = ["SCN_POSX", "SCN_POSY", "SCN_POSZ", "SCN_SPDX", "SCN_SPDY", "SCN_SPDZ"]
# A master some 690 km up and a slave some 300 m beside it.
MASTER = [-3238.189186, 4747.472679, 4115.117812, 3.823143, -2.608463, 6.017730]
SLAVE = [-3238.482318, 4747.469564, 4115.234253, 3.823214, -2.608254, 6.017645]


def write_state(path: pathlib.Path, numbers) -> None:
    """A scene state file: the beam table number, then the six numbers as given."""
    path.write_text("7\n" + "".join(f" {n}\n" for n in numbers))


def run_engine(engine, cwd, master_file: str, slave_file: str, options=()):
    r = subprocess.run([str(engine), *options, master_file, slave_file], cwd=cwd, capture_output=True,
                       text=True, timeout=60)
    return r.returncode, r.stdout


def sample_pairs(source_dir):
    """Every class AUTO pair of the sample catalogue: the scenes of one path, direction
    and centre frame each with each, the later as master; the state fields as text."""
    tracks = {}
    for f in sorted((source_dir / "examples" / "inventry").glob("*.csv")):
        with open(f, newline="") as fh:
            for row in csv.DictReader(fh):
                key = (row["PATHNO"], row["OBTDIR"], int(row["CENFLMNO"]))
                date = row["SCN_CDATE"].replace("/", "-")
                tracks.setdefault(key, []).append((date, row["SCNID"], [row[c] for c in STATE_COLUMNS]))
    pairs = []
    for scenes in tracks.values():
        scenes.sort()
        for (_, sid_s, slave), (_, sid_m, master) in itertools.combinations(scenes, 2):
            pairs.append((sid_m, master, sid_s, slave))
    return pairs


@pytest.mark.parametrize("geometry", ["fixed_look", "zero_doppler"])
def test_sample_catalogue_pairs_equal_the_engine(engine, source_dir, tmp_path, geometry):
    pairs = sample_pairs(source_dir)
    assert len(pairs) == 432  # 36 tracks of nine dates
    expected = []
    for sid_m, master, sid_s, slave in pairs:
        write_state(tmp_path / f"{sid_m}.dat", master)
        write_state(tmp_path / f"{sid_s}.dat", slave)
        status, out = run_engine(engine, tmp_path, f"{sid_m}.dat", f"{sid_s}.dat",
                                 [f"--geometry={geometry}"])
        assert status == 0, out
        expected.append(out)
    m = np.array([[float(x) for x in p[1]] for p in pairs])
    s = np.array([[float(x) for x in p[3]] for p in pairs])
    bpara, bperp = tarvel.baselines(m, s, geometry)
    assert bpara.shape == bperp.shape == (len(pairs),)
    got = [f"{a / 1000:.6f}\n{b / 1000:.6f}\n" for a, b in zip(bpara, bperp)]
    mismatches = [(p[0], p[2], e, g) for p, e, g in zip(pairs, expected, got) if e != g]
    assert mismatches == []
    # Realistic sizes: hundreds of metres to some kilometres.
    assert 50 < np.median(np.abs(bperp)) < 5000


def test_sample_catalogue_equals_the_result_table(driver, engine, source_dir, tmp_path):
    """Every pair of Tarvel's class AUTO run on the sample catalogue: Bpara and Bperp of
    the result table (metres, two decimals) are the module's, rounded as the table
    rounds them."""
    (tmp_path / "lib").mkdir()
    shutil.copy(engine, tmp_path / "lib" / "Tarvel_core")
    shutil.copy(source_dir / "data" / "ondrel_table.dat", tmp_path / "lib")
    shutil.copytree(source_dir / "examples" / "inventry", tmp_path / "inventry")
    r = subprocess.run([str(driver)], cwd=tmp_path, capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, r.stdout
    states = {}
    for f in (tmp_path / "inventry").glob("*.csv"):
        with open(f, newline="") as fh:
            for row in csv.DictReader(fh):
                states[row["SCNID"]] = [float(row[c]) for c in STATE_COLUMNS]
    with open(tmp_path / "result.txt", newline="") as fh:
        table = [[field.strip() for field in line] for line in csv.reader(fh)]
    header, rows = table[0], table[1:]
    col = {name: header.index(name) for name in ("Bpara", "Bperp", "Master_SceneID")}
    slave_col = header.index("Slave_SceneID")
    assert len(rows) == 432
    m = np.array([states[row[col["Master_SceneID"]]] for row in rows])
    s = np.array([states[row[slave_col]] for row in rows])
    bpara, bperp = tarvel.baselines(m, s)
    # The table carries the engine's printed km (to the mm) in metres, with two decimals.
    def as_in_table(v):
        return f"{float(f'{v / 1000:.6f}') * 1000:.2f}"
    got = [(as_in_table(a), as_in_table(b)) for a, b in zip(bpara, bperp)]
    expected = [(row[col["Bpara"]], row[col["Bperp"]]) for row in rows]
    assert [i for i in range(len(rows)) if got[i] != expected[i]] == []
    # Rounded once, from the full value, some differ in the last digit: the module gives
    # the full value, not the table's.
    once = [(f"{a:.2f}", f"{b:.2f}") for a, b in zip(bpara, bperp)]
    assert 0 < sum(o != e for o, e in zip(once, expected)) < len(rows) // 4


def test_one_state_pairs_with_every_row(source_dir):
    pairs = sample_pairs(source_dir)[:20]
    m = np.array([[float(x) for x in p[1]] for p in pairs])
    s = np.array([[float(x) for x in p[3]] for p in pairs])
    one_master = tarvel.baselines(m[3], s)
    row_by_row = tarvel.baselines(np.repeat(m[3:4], len(s), axis=0), s)
    np.testing.assert_array_equal(one_master.bpara, row_by_row.bpara)
    np.testing.assert_array_equal(one_master.bperp, row_by_row.bperp)
    one_slave = tarvel.baselines(m, s[[5]])
    np.testing.assert_array_equal(one_slave.bperp, tarvel.baselines(m, np.repeat(s[5:6], len(m), 0)).bperp)


@pytest.mark.parametrize("convert", [
    pytest.param(lambda a: a.tolist(), id="nested lists"),
    pytest.param(np.asfortranarray, id="Fortran order"),
    pytest.param(lambda a: np.repeat(a, 2, axis=1)[:, ::2], id="strided view"),
    pytest.param(lambda a: np.round(a).astype(np.int64), id="integers"),
])
def test_any_layout_of_numbers(convert):
    m = np.array([MASTER, SLAVE, MASTER])
    s = np.array([SLAVE, MASTER, MASTER])
    ref = tarvel.baselines(np.ascontiguousarray(convert(m), dtype=np.float64),
                           np.ascontiguousarray(convert(s), dtype=np.float64))
    got = tarvel.baselines(convert(m), convert(s))
    np.testing.assert_array_equal(got.bpara, ref.bpara)
    np.testing.assert_array_equal(got.bperp, ref.bperp)


def test_example_pair_and_zero_baseline(engine, tmp_path):
    write_state(tmp_path / "m.dat", MASTER)
    write_state(tmp_path / "s.dat", SLAVE)
    assert run_engine(engine, tmp_path, "m.dat", "s.dat") == (0, "0.029867\n-0.311292\n")
    r = tarvel.baselines(MASTER, SLAVE)
    assert (f"{r.bpara[0]:.3f}", f"{r.bperp[0]:.3f}") == ("29.867", "-311.292")
    assert run_engine(engine, tmp_path, "m.dat", "m.dat") == (0, "0.000000\n0.000000\n")
    zero = tarvel.baselines(MASTER, MASTER)
    assert zero.bpara[0] == 0 and not math.copysign(1, zero.bpara[0]) < 0
    assert zero.bperp[0] == 0 and not math.copysign(1, zero.bperp[0]) < 0


# Pairs the engine refuses: the module raises EngineError with the text the program
# prints for a master file named as the module names the row.
@pytest.mark.parametrize("bad_master", [
    pytest.param([0, 0, 0, 0, 0, 0], id="at the centre"),
    pytest.param([3000.0, 2000.0, 1000.0, 1, 7, 0], id="below the ellipsoid"),
    pytest.param([20000.0, 0, 0, 0, 4, 0], id="too high for the look angle"),
])
@pytest.mark.parametrize("row", [0, 3])
def test_engine_failures_carry_the_engines_message(engine, tmp_path, bad_master, row):
    name = f"master[{row}]"
    write_state(tmp_path / name, bad_master)
    write_state(tmp_path / "s.dat", SLAVE)
    status, out = run_engine(engine, tmp_path, name, "s.dat")
    assert status == 1 and out.count("\n") == 1, out
    masters = np.array([MASTER] * 5)
    masters[row] = bad_master
    with pytest.raises(tarvel.EngineError) as caught:
        tarvel.baselines(masters, SLAVE)
    assert str(caught.value) == out.rstrip("\n")
    assert isinstance(caught.value, RuntimeError)
    # The interpreter goes on; the good pairs still compute.
    assert tarvel.baselines(MASTER, SLAVE).bperp.shape == (1,)


def test_baselines_beyond_any_number_of_metres_are_refused():
    """States of 1e308 km give baselines of some 1e311 m: no finite number, so the pair
    is refused as the engine refuses a baseline that is not a number, never (inf, -inf)."""
    with pytest.raises(tarvel.EngineError) as caught:
        tarvel.baselines(MASTER, np.full(6, 1e308))
    assert str(caught.value) == "the baseline of the pair is not a number"


@pytest.mark.parametrize("master, slave, geometry, error, text", [
    ([[1, 2, 3]], SLAVE, "fixed_look", ValueError, "master must be an array of shape (n, 6), not (1, 3)"),
    (MASTER, [[SLAVE]], "fixed_look", ValueError, "slave must be an array of shape (n, 6), not (1, 1, 6)"),
    (MASTER[:5], SLAVE, "fixed_look", ValueError, "master must be an array of shape (n, 6), not (5,)"),
    (3.0, SLAVE, "fixed_look", ValueError, "master must be an array of shape (n, 6), not ()"),
    ([MASTER] * 3, [SLAVE] * 2, "fixed_look", ValueError,
     "master and slave hold 3 and 2 states: the same number, or one of them 1, expected"),
    ([MASTER, MASTER[:3] + [math.nan] + MASTER[4:]], SLAVE, "fixed_look", ValueError,
     "master[1] holds a value that is not finite: nan"),
    (MASTER, SLAVE[:5] + [-math.inf], "fixed_look", ValueError, "slave[0] holds a value that is not finite: -inf"),
    ("1 2 3 4 5 6", SLAVE, "fixed_look", TypeError, "master must be an array of numbers, not str"),
    (None, SLAVE, "fixed_look", TypeError, "master must be an array of real numbers, not of dtype object"),
    (MASTER, [str(x) for x in SLAVE], "fixed_look", TypeError, "slave must be an array of real numbers, not of dtype <U"),
    (np.array(MASTER) + 0j, SLAVE, "fixed_look", TypeError, "master must be an array of real numbers, not of dtype complex128"),
    ([True] * 6, SLAVE, "fixed_look", TypeError, "master must be an array of real numbers, not of dtype bool"),
    (MASTER, SLAVE, "zero-doppler", ValueError, "unknown geometry 'zero-doppler' (known: 'fixed_look', 'zero_doppler')"),
    (MASTER, SLAVE, "FIXED_LOOK", ValueError, "unknown geometry 'FIXED_LOOK'"),
    (MASTER, SLAVE, None, TypeError, "geometry must be a string, not NoneType"),
])
def test_bad_arguments(master, slave, geometry, error, text):
    with pytest.raises(error) as caught:
        tarvel.baselines(master, slave, geometry)
    assert str(caught.value).startswith(text)


def test_no_pairs():
    r = tarvel.baselines(np.empty((0, 6)), np.empty((0, 6)))
    assert r.bpara.shape == r.bperp.shape == (0,)
    assert tarvel.baselines(MASTER, np.empty((0, 6))).bperp.shape == (0,)


def test_extension_checks_its_arrays_itself():
    """The C++ part refuses what the package would refuse, when called directly."""
    ext = tarvel._tarvel
    with pytest.raises(ValueError, match=r"master must be an array of shape \(n, 6\), not \(2, 5\)"):
        ext.baselines(np.zeros((2, 5)), np.zeros((2, 6)), "fixed_look")
    with pytest.raises(ValueError, match=r"slave\[1\] holds a value that is not finite: inf"):
        ext.baselines(np.array([MASTER] * 2), np.array([SLAVE, SLAVE[:5] + [math.inf]]), "fixed_look")
    with pytest.raises(ValueError, match="unknown geometry 'x'"):
        ext.baselines(np.array([MASTER]), np.array([SLAVE]), "x")
