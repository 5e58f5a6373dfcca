"""tarvel.search and tarvel.read_catalogue against the Tarvel program on the sample
catalogue: the same pairs, every column the same, the figures against the engine
program and the formulas; errors with the program's texts; bad arguments."""

import csv
import math
import os
import pathlib
import shutil
import subprocess
import warnings

import numpy as np
import pytest

import tarvel

STATE_COLUMNS = ["SCN_POSX", "SCN_POSY", "SCN_POSZ", "SCN_SPDX", "SCN_SPDY", "SCN_SPDZ"]
SPEED_OF_LIGHT = 299792458.0


@pytest.fixture(scope="module")
def run_dir(tmp_path_factory, engine, source_dir):
    """A run directory for Tarvel with the sample catalogue and the shipped tables."""
    d = tmp_path_factory.mktemp("run")
    (d / "lib").mkdir()
    shutil.copy(engine, d / "lib" / "Tarvel_core")
    shutil.copy(source_dir / "data" / "ondrel_table.dat", d / "lib")
    shutil.copy(source_dir / "data" / "sensor_table.dat", d / "lib")
    shutil.copytree(source_dir / "examples" / "inventry", d / "inventry")
    return d


def run_tarvel(driver, run_dir, params=None):
    """Runs Tarvel (class AUTO without params, else with a run parameter file of these
    KEY = VALUE pairs); returns (status, stdout, result table rows as lists of fields)."""
    args = [str(driver)]
    result = run_dir / "result.txt"
    if result.exists():
        result.unlink()
    if params is not None:
        (run_dir / "params.txt").write_text("".join(f"{k} = {v}\n" for k, v in params.items()))
        args.append("params.txt")
    r = subprocess.run(args, cwd=run_dir, capture_output=True, text=True, timeout=300)
    rows = []
    if r.returncode == 0 and result.exists():
        with open(result, newline="") as f:
            rows = [[field.strip() for field in line] for line in csv.reader(f)][1:]
    return r.returncode, r.stdout, rows


def table_time(t: np.datetime64) -> str:
    """A datetime64 as the result table writes a time: DD/MM/YYYY_hh:mm:ss.fff."""
    text = str(t.astype("datetime64[ms]"))  # YYYY-MM-DDThh:mm:ss.fff
    return f"{text[8:10]}/{text[5:7]}/{text[0:4]}_{text[11:23]}"


def assert_same_rows(pairs, rows):
    assert len(pairs) == len(rows) > 0
    names = tarvel.SEARCH_FIELDS[:30]
    mismatches = []
    for p, row in zip(pairs, rows):
        assert len(row) == 30
        for name, text in zip(names, row):
            value = p[name]
            if name.endswith("_time"):
                same = table_time(value) == text
            elif isinstance(value, (np.floating, float)):
                same = f"{value:.3f}" == f"{float(text):.3f}" and value == float(text)
            elif isinstance(value, (np.integer, int)):
                same = value == int(text)
            else:
                same = value == text
            if not same:
                mismatches.append((int(p["no"]), name, value, text))
    assert mismatches == []


CASES = {
    "AUTO": (None, {}),
    "ALL": ({"Com_Class": "ALL", "RSP": "101", "Center_Fram": "0600", "Opr_Mode": "FBS", "TBL_No": "7",
             "A/D": "A", "TermCont_ST": "20150301", "TermCont_ED": "20151231"},
            {"cls": "ALL", "rsp": "101", "center_frame": "0600", "opr_mode": "FBS", "tbl_no": "7",
             "direction": "A", "term_cont": (20150301, "20151231")}),
    "ALL both directions, seasonal": (
        {"Com_Class": "ALL", "RSP": "101", "Center_Fram": "2900", "Opr_Mode": "fbd", "TBL_No": "9",
         "TermSeasonY": "2015-2016", "TermSeasonD": "1101-0630"},
        {"cls": "ALL", "rsp": "101", "center_frame": "2900", "opr_mode": "fbd", "tbl_no": "9",
         "term_season": ("2015-2016", "1101-0630")}),
    "M": ({"Com_Class": "M", "Scene_ID": "ON1022910150620", "TermSeasonY": "2015-2019",
           "TermSeasonD": "0401-0930"},
          {"cls": "M", "scene_id": "ON1022910150620", "term_season": ("2015-2019", "0401-0930")}),
    "M without term": ({"Com_Class": "M", "Scene_ID": "on1010600160225"},
                       {"cls": "M", "scene_id": "on1010600160225"}),
}


@pytest.mark.parametrize("case", list(CASES))
def test_search_gives_the_result_table_of_tarvel(driver, run_dir, case):
    params, kwargs = CASES[case]
    status, out, rows = run_tarvel(driver, run_dir, params)
    assert status == 0, out
    pairs = tarvel.search(run_dir / "inventry", mode_table=run_dir / "lib" / "ondrel_table.dat",
                          sensor_table=run_dir / "lib" / "sensor_table.dat", **kwargs)
    assert pairs.dtype.names == tarvel.SEARCH_FIELDS
    assert_same_rows(pairs, rows)


def test_search_writes_nothing_and_starts_no_process(run_dir, tmp_path, monkeypatch):
    """Run where a ./work and a ./lib/Tarvel_core would be used: nothing appears."""
    monkeypatch.chdir(tmp_path)
    pairs = tarvel.search(run_dir / "inventry", mode_table=run_dir / "lib" / "ondrel_table.dat",
                          sensor_table=run_dir / "lib" / "sensor_table.dat")
    assert len(pairs) == 432
    assert list(tmp_path.iterdir()) == []
    assert sorted(p.name for p in (run_dir / "inventry").iterdir()) == sorted(
        p.name for p in (pathlib.Path(os.environ["TARVEL_SOURCE_DIR"]) / "examples" / "inventry").iterdir())


def test_figures_against_the_engine_and_the_formulas(engine, run_dir, tmp_path):
    """Slant range, look and incidence angle as `Tarvel_core --figures` prints them for
    the pair's states; the pair figures by their formulas from those and the sensor
    table's FBS row."""
    pairs = tarvel.search(run_dir / "inventry", mode_table=run_dir / "lib" / "ondrel_table.dat",
                          sensor_table=run_dir / "lib" / "sensor_table.dat")
    states = {}
    for f in (run_dir / "inventry").glob("*.csv"):
        with open(f, newline="") as fh:
            for row in csv.DictReader(fh):
                states[row["SCNID"]] = [row[c] for c in STATE_COLUMNS]
    for p in pairs[::37]:
        for name in ("master", "slave"):
            (tmp_path / f"{name}.dat").write_text("7\n" + "".join(f" {v}\n" for v in states[p[f"{name}_id"]]))
        r = subprocess.run([str(engine), "--figures", "master.dat", "slave.dat"], cwd=tmp_path,
                           capture_output=True, text=True, timeout=60)
        assert r.returncode == 0, r.stdout
        para, perp, slant, look, inc = (float(v) for v in r.stdout.split())
        assert p["slant_range"] == pytest.approx(slant * 1000, abs=1e-6)
        assert (p["look_angle"], p["incidence_angle"]) == (look, inc)
        days = (p["master_time"].astype("datetime64[D]") - p["slave_time"].astype("datetime64[D]")).astype(int)
        assert p["btemp"] == days
        # The instrument's nominal figures (1270 MHz; range bandwidth by mode).
        wavelength = 0.2360571
        bandwidth = {"FBS": 28e6, "FBD": 14e6, "WB1": 14e6, "WB2": 28e6, "PLR": 14e6}[p["master_mode"]]
        assert (p["wavelength"], p["range_bandwidth"]) == (wavelength, bandwidth)
        theta = math.radians(inc)
        R = slant * 1000
        # The figures take Bperp as the engine prints it (to the mm), as the detail
        # table does; the result table shows it to the cm.
        bperp = perp * 1000
        assert p["bperp"] == round(bperp, 2)
        assert p["height_of_ambiguity"] == pytest.approx(wavelength * R * math.sin(theta) / (2 * bperp), rel=1e-12)
        bc = wavelength * bandwidth / SPEED_OF_LIGHT * R * math.tan(theta)
        assert p["critical_baseline"] == pytest.approx(bc, rel=1e-12)
        assert p["bperp_critical_ratio"] == pytest.approx(abs(bperp) / bc, rel=1e-12)
        coherence = max(0.0, 1 - abs(bperp) / bc) * (0.8 * math.exp(-abs(days) / 200) + 0.2)
        assert p["coherence"] == pytest.approx(coherence, rel=1e-12)


def test_zero_doppler_geometry_changes_the_baselines(run_dir):
    kwargs = dict(mode_table=run_dir / "lib" / "ondrel_table.dat", sensor_table=run_dir / "lib" / "sensor_table.dat")
    fixed = tarvel.search(run_dir / "inventry", **kwargs)
    zero = tarvel.search(run_dir / "inventry", geometry="zero_doppler", **kwargs)
    assert (fixed["master_id"] == zero["master_id"]).all()
    assert (fixed["bperp"] != zero["bperp"]).any()
    # The same engine as baselines(): the table's metres are the printed km.
    cat = tarvel.read_catalogue(run_dir / "inventry")
    state = {sid: s for sid, s in zip(cat["id"], cat["state"])}
    b = tarvel.baselines(np.array([state[i] for i in zero["master_id"]]),
                         np.array([state[i] for i in zero["slave_id"]]), "zero_doppler")
    table = np.array([float(f"{float(f'{v / 1000:.6f}') * 1000:.2f}") for v in b.bperp])
    np.testing.assert_array_equal(table, zero["bperp"])


def test_missing_sensor_entry_gives_nan_figures_and_a_warning(run_dir, tmp_path):
    table = tmp_path / "sensor_table.dat"
    table.write_text("FBS,L,0.2360571,28000000,test\n")
    with pytest.warns(tarvel.TarvelWarning, match="mode 'FBD' is not in the sensor table"):
        pairs = tarvel.search(run_dir / "inventry", mode_table=run_dir / "lib" / "ondrel_table.dat",
                              sensor_table=table)
    fbs = pairs["master_mode"] == "FBS"
    assert fbs.any() and not np.isnan(pairs["coherence"][fbs]).any()
    assert (~fbs).any() and np.isnan(pairs["coherence"][~fbs]).all()
    assert np.isnan(pairs["wavelength"][~fbs]).all() and not np.isnan(pairs["slant_range"]).any()


# Faults of a run: the module raises TarvelError with the program's message and status.
@pytest.mark.parametrize("params, kwargs", [
    pytest.param({"Inventry_Dir": "./no_such_dir"}, {"directory": "./no_such_dir"}, id="missing directory"),
    pytest.param({"Com_Class": "M", "Scene_ID": "NOSUCHSCENE"}, {"cls": "M", "scene_id": "NOSUCHSCENE"},
                 id="master not found"),
    pytest.param({"Com_Class": "ALL", "TermCont_ST": "20151301"}, {"cls": "ALL", "term_cont": ("20151301", None)},
                 id="month 13"),
    pytest.param({"Com_Class": "ALL", "TermCont_ST": "20160101", "TermCont_ED": "20150101"},
                 {"cls": "ALL", "term_cont": (20160101, 20150101)}, id="start after end"),
    pytest.param({"Com_Class": "ALL", "TermSeasonY": "2015", "TermCont_ST": "20150101"},
                 {"cls": "ALL", "term_cont": ("20150101", ""), "term_season": ("2015", "")}, id="both terms"),
])
def test_errors_carry_the_programs_message(driver, run_dir, params, kwargs):
    status, out, _ = run_tarvel(driver, run_dir, dict({"Inventry_Dir": "./inventry"}, **params))
    assert status == 1
    error = out[out.index("ERROR"):]
    directory = kwargs.pop("directory", "./inventry")
    cwd = os.getcwd()
    os.chdir(run_dir)
    try:
        with pytest.raises(tarvel.TarvelError) as caught:
            tarvel.search(directory, mode_table="lib/ondrel_table.dat", sensor_table="lib/sensor_table.dat",
                          **kwargs)
    finally:
        os.chdir(cwd)
    assert caught.value.message == error
    assert str(caught.value) == error.rstrip("\n")
    assert caught.value.status == 1
    assert isinstance(caught.value, RuntimeError)


def test_mode_table_missing_is_the_programs_error(driver, run_dir, tmp_path):
    with pytest.raises(tarvel.TarvelError, match="ERROR : ") as caught:
        tarvel.search(run_dir / "inventry", mode_table=tmp_path / "none.dat",
                      sensor_table=run_dir / "lib" / "sensor_table.dat")
    assert caught.value.status == 1
    assert "MESSAGE : Calc distance" in caught.value.messages


def test_beam_number_missing_from_the_mode_table_is_named(driver, run_dir, tmp_path):
    """A mode table without the catalogue's beam table number 7: the module's error names
    the number and the table, as the program's does."""
    run = tmp_path / "run"
    shutil.copytree(run_dir / "lib", run / "lib")
    shutil.copytree(run_dir / "inventry", run / "inventry")
    (run / "lib" / "ondrel_table.dat").write_text("19,WB2,HH,5,26.1\n")
    status, out, _ = run_tarvel(driver, run, {"Com_Class": "ALL", "RSP": "101", "Center_Fram": "0600",
                                              "Opr_Mode": "FBS", "TBL_No": "7"})
    assert status == 1
    lines = "ERROR : the mode table '{}' has no beam table number '7'\nERROR : cannot get ondrel_table information\n"
    assert out[out.index("ERROR"):].startswith(lines.format("./lib/ondrel_table.dat"))
    with pytest.raises(tarvel.TarvelError) as caught:
        tarvel.search(run / "inventry", cls="ALL", rsp="101", center_frame="0600", opr_mode="FBS", tbl_no="7",
                      mode_table=run / "lib" / "ondrel_table.dat", sensor_table=run / "lib" / "sensor_table.dat")
    assert caught.value.message == lines.format(run / "lib" / "ondrel_table.dat")
    assert caught.value.status == 1


@pytest.mark.parametrize("kwargs, error, text", [
    ({"cls": "SOME"}, ValueError, "unknown class 'SOME' (known: 'AUTO', 'ALL', 'M')"),
    ({"cls": "all"}, ValueError, "unknown class 'all'"),
    ({"cls": 1}, TypeError, "cls must be a string, not int"),
    ({"geometry": "zero-doppler"}, ValueError, "unknown geometry 'zero-doppler'"),
    ({"geometry": None}, TypeError, "geometry must be a string, not NoneType"),
    ({"cls": "M"}, ValueError, "class M needs scene_id"),
    ({"cls": "ALL", "rsp": 101}, TypeError, "rsp must be a str as written in the catalogue"),
    ({"cls": "ALL", "direction": "X"}, ValueError, "unknown direction 'X'"),
    ({"cls": "ALL", "term_cont": "20150101"}, ValueError, "term_cont must be a pair"),
    ({"cls": "ALL", "term_season": ("2015",)}, ValueError, "term_season must be a pair"),
    ({"cls": "ALL", "tbl_no": "7" * 256}, ValueError, "tbl_no must be at most 255 characters"),
    ({"rsp": "101"}, ValueError, "class AUTO takes no conditions"),
    ({"directory": 5}, TypeError, "directory must be a path"),
    ({"mode_table": 5}, TypeError, "mode_table must be a path"),
])
def test_bad_arguments(run_dir, kwargs, error, text):
    kwargs = dict({"directory": run_dir / "inventry"}, **kwargs)
    with pytest.raises(error) as caught:
        tarvel.search(**kwargs)
    assert str(caught.value).startswith(text)


def test_read_catalogue_takes_the_rows_tarvel_takes(driver, run_dir, tmp_path, monkeypatch):
    """A catalogue with faulty rows: the same WARNING lines as Tarvel, the same scenes
    (those of its class AUTO targets), each scene once."""
    d = tmp_path / "run"
    shutil.copytree(run_dir, d)
    src = d / "inventry" / "scenes_001.csv"
    lines = src.read_text().splitlines(keepends=True)
    header = lines[0].rstrip("\n").split(",")
    date = header.index("SCN_CDATE")
    bad_date = lines[1].split(",")
    bad_date[date] = "13.01.2015"
    short = ",".join(lines[2].split(",")[:5]) + "\n"
    (d / "inventry" / "scenes_000.csv").write_text(lines[0] + ",".join(bad_date) + short + lines[3])
    status, out, rows = run_tarvel(driver, d)
    assert status == 0, out
    expected_warnings = [line for line in out.splitlines() if line.startswith("WARNING")]
    assert len(expected_warnings) == 2
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        monkeypatch.chdir(d)
        cat = tarvel.read_catalogue("./inventry")
    assert [str(w.message) for w in caught if issubclass(w.category, tarvel.TarvelWarning)] == expected_warnings
    assert cat.dtype.names == tarvel.CATALOGUE_FIELDS
    assert len(set(cat["id"])) == len(cat) == 108
    paired = {r[8] for r in rows} | {r[19] for r in rows}
    assert paired == set(cat["id"])
    # Field by field against the catalogue file, for one scene.
    with open(d / "inventry" / "scenes_002.csv", newline="") as f:
        row = next(csv.DictReader(f))
    scene = cat[cat["id"] == row["SCNID"]][0]
    assert (scene["path"], scene["frame"], scene["direction"], scene["mode"], scene["tbl"], scene["nadir"],
            scene["steering"]) == (row["PATHNO"], row["CENFLMNO"], row["OBTDIR"], row["OPEMD"], row["TBLNO"],
                                   row["OFFNADIR"], row["STEERING"])
    assert (scene["lat"], scene["lon"]) == (float(row["SCN_CLAT"]), float(row["SCN_CLON"]))
    assert str(scene["time"]) == row["SCN_CDATE"].replace("/", "-") + "T" + row["SCN_CTIME"]
    assert scene["orbit"] == "G"  # Precision
    assert scene["state"].tolist() == [float(row[c]) for c in STATE_COLUMNS]


def test_read_catalogue_missing_directory(driver, tmp_path):
    with pytest.raises(tarvel.TarvelError) as caught:
        tarvel.read_catalogue(tmp_path / "none")
    assert caught.value.message == f"ERROR : execution 'ls '{tmp_path / 'none'}'/* > ./work/inventry.lst' is failed\n"


def write_detail(path, pairs):
    """A detail table of the pairs in its documented form (written here, not by the
    module): header, then one row per pair."""
    lines = ["No,Master_SceneID,Slave_SceneID,Btemp,Bpara,Bperp,Slant_Range,Look_Angle,Incidence_Angle,"
             "Wavelength,Range_Bandwidth,Height_of_Ambiguity,Critical_Baseline,Bperp_Critical_Ratio,Coherence"]
    for p in pairs:
        hoa = "" if np.isnan(p["height_of_ambiguity"]) else f"{p['height_of_ambiguity']:.2f}"
        lines.append(f"{p['no']},{p['master_id']},{p['slave_id']},{p['btemp']},{p['bpara']:.2f},{p['bperp']:.2f},"
                     f"{p['slant_range']:.3f},{p['look_angle']:.6f},{p['incidence_angle']:.6f},"
                     f"{p['wavelength']:.7g},{p['range_bandwidth']:.0f},{hoa},{p['critical_baseline']:.2f},"
                     f"{p['bperp_critical_ratio']:.6f},{p['coherence']:.4f}")
    path.write_text("\n".join(lines) + "\n")


def test_read_result_table_with_its_detail_table(driver, plot_program, run_dir, tmp_path):
    status, out, rows = run_tarvel(driver, run_dir)
    assert status == 0, out
    pairs = tarvel.search(run_dir / "inventry", mode_table=run_dir / "lib" / "ondrel_table.dat",
                          sensor_table=run_dir / "lib" / "sensor_table.dat")
    table = tarvel.read_result_table(run_dir / "result.txt")
    assert table.dtype == pairs.dtype
    assert_same_rows(table, rows)
    np.testing.assert_array_equal(table["btemp"], pairs["btemp"])
    assert np.isnan(table["coherence"]).all()

    detail = tmp_path / "detail.csv"
    write_detail(detail, pairs)
    both = tarvel.read_result_table(run_dir / "result.txt", detail=detail)
    for name, decimals in (("slant_range", 3), ("look_angle", 6), ("incidence_angle", 6), ("critical_baseline", 2),
                           ("coherence", 4)):
        np.testing.assert_array_equal(both[name], np.round(pairs[name], decimals))

    # A detail table whose row 3 names another pair: Tarvel_plot's message.
    lines = detail.read_text().splitlines(keepends=True)
    lines[3] = lines[3].replace(str(pairs[2]["slave_id"]), "ON0000000000000", 1)
    detail.write_text("".join(lines))
    r = subprocess.run([str(plot_program), "--detail", str(detail), "--out", str(tmp_path / "plots"),
                        str(run_dir / "result.txt")], capture_output=True, text=True, timeout=120)
    assert r.returncode == 1
    with pytest.raises(tarvel.TarvelError) as caught:
        tarvel.read_result_table(run_dir / "result.txt", detail=detail)
    assert caught.value.message == r.stdout + r.stderr
    assert "not match" in caught.value.message or "detail" in caught.value.message


@pytest.mark.parametrize("options, kwargs", [
    (["--max-days", "110", "--max-bperp", "600", "--bridges", "30", "--connect"],
     {"max_days": 110, "max_bperp": 600.0, "bridges": 30, "connect": True}),
    (["--nearest", "2", "--season", "1101-0228", "--season", "0601-0630"],
     {"nearest": 2, "seasons": ["1101-0228", "0601-0630"]}),
    (["--max-days", "60", "--max-bperp", "1000"], {"max_days": 60.0, "max_bperp": 1000}),
])
def test_select_network_chooses_what_tarvel_network_chooses(driver, network_program, run_dir, tmp_path, options,
                                                             kwargs):
    status, out, _ = run_tarvel(driver, run_dir)
    assert status == 0, out
    r = subprocess.run([str(network_program), *options, "--out", str(tmp_path), str(run_dir / "result.txt")],
                       capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, r.stdout + r.stderr
    with open(tmp_path / "network.csv", newline="") as f:
        expected = sorted((int(row["No"]), row["Reason"], int(row["Component"])) for row in csv.DictReader(f))
    assert expected
    from_path = tarvel.select_network(run_dir / "result.txt", **kwargs)
    pairs = tarvel.search(run_dir / "inventry", mode_table=run_dir / "lib" / "ondrel_table.dat",
                          sensor_table=run_dir / "lib" / "sensor_table.dat")
    from_search = tarvel.select_network(pairs, **kwargs)
    for got in (from_path, from_search):
        assert sorted(zip(got["no"].tolist(), got["reason"].tolist(), got["component"].tolist())) == expected
        assert (np.diff(got["no"]) > 0).all()  # table order


def test_select_network_figures_conditions(run_dir):
    pairs = tarvel.search(run_dir / "inventry", mode_table=run_dir / "lib" / "ondrel_table.dat",
                          sensor_table=run_dir / "lib" / "sensor_table.dat")
    chosen = tarvel.select_network(pairs, min_coherence=0.6, max_ratio=0.05)
    inside = (pairs["coherence"] >= 0.6) & (pairs["bperp_critical_ratio"] <= 0.05)
    assert 0 < len(chosen) < len(pairs)
    assert sorted(chosen["no"].tolist()) == sorted(pairs["no"][inside].tolist())


@pytest.mark.parametrize("kwargs, error, text", [
    ({"max_days": -1}, ValueError, "max_days: a number of at least 0 expected, not -1.0"),
    ({"max_bperp": math.nan}, ValueError, "max_bperp: a number of at least 0 expected, not nan"),
    ({"nearest": 1.5}, ValueError, "nearest: a whole number of at least 1 expected, not 1.5"),
    ({"max_days": "10"}, TypeError, "max_days must be a number, not str"),
    ({"seasons": ["1301-0101"]}, ValueError, "season '1301-0101'"),
    ({"connect": 1}, TypeError, "connect must be True or False"),
    # Numbers beyond a double or a count are refused as the option refuses them, never a
    # bare OverflowError or TypeError of the conversion.
    ({"max_days": 2**1024}, ValueError, "max_days: a number of at least 0 expected, not 1797693"),
    ({"bridges": -2**1024}, ValueError, "bridges: a number of days from 0 to 182 expected, not -1797693"),
    ({"nearest": 2**70}, ValueError, "nearest: a whole number of at least 1 expected, not 1180591620717411303424"),
    ({"sequential": 2**64}, ValueError, "sequential: a whole number of at least 1 expected, not 18446744073709551616"),
    ({"hierarchy": [(2**1024, 10)]}, ValueError, "hierarchy: limits DAYS:METRES[,DAYS:METRES...] of numbers"),
    ({"hierarchy": [("48", 10)]}, TypeError, "hierarchy must be a list of (days, metres) pairs of numbers"),
    ({"hierarchy": [48]}, TypeError, "hierarchy must be a list of (days, metres) pairs of numbers"),
    ({"seasons": 5}, TypeError, "seasons must be texts MMDD-MMDD, not int"),
    ({"exclude_scenes": 5}, TypeError, "exclude_scenes must be a text or a list of texts, not int"),
    ({"include_pairs": [b"20200105_20200406"]}, TypeError, "include_pairs must be a text or a list of texts"),
    ({"delaunay": 1}, TypeError, "delaunay must be True or False, not int"),
    ({"star": 20150113}, TypeError, "star must be a scene id or a date YYYYMMDD (str), not int"),
])
def test_select_network_bad_arguments(run_dir, kwargs, error, text):
    pairs = tarvel.search(run_dir / "inventry", mode_table=run_dir / "lib" / "ondrel_table.dat",
                          sensor_table=run_dir / "lib" / "sensor_table.dat")
    with pytest.raises(error) as caught:
        tarvel.select_network(pairs, **kwargs)
    assert str(caught.value).startswith(text)
    with pytest.raises(TypeError, match="pairs must be the array"):
        tarvel.select_network(np.zeros(3))


def test_figures_are_the_detail_tables_by_the_mode_tables_name(driver, run_dir, tmp_path):
    """A catalogue whose OPEMD (FBD) is not the mode table's name (FBS) of its beam
    table number 7: the module's figures are those of Tarvel's detail table, the
    sensor taken by the mode table's name, not by the catalogue's mode."""
    d = tmp_path / "run"
    shutil.copytree(run_dir, d)
    for f in (d / "inventry").glob("*.csv"):
        with open(f, newline="") as fh:
            rows = list(csv.reader(fh))
        mode, tbl = rows[0].index("OPEMD"), rows[0].index("TBLNO")
        for row in rows[1:]:
            if row and row[tbl] == "7":
                row[mode] = "FBD"
        with open(f, "w", newline="") as fh:
            csv.writer(fh, lineterminator="\n").writerows(rows)
    params = {"Com_Class": "ALL", "RSP": "101", "Center_Fram": "0600", "Opr_Mode": "FBD", "TBL_No": "7",
              "A/D": "A", "Out_Detail": "./detail.csv"}
    status, out, rows = run_tarvel(driver, d, params)
    assert status == 0, out
    pairs = tarvel.search(d / "inventry", "ALL", rsp="101", center_frame="0600", opr_mode="FBD", tbl_no="7",
                          direction="A", mode_table=d / "lib" / "ondrel_table.dat",
                          sensor_table=d / "lib" / "sensor_table.dat")
    assert_same_rows(pairs, rows)
    assert (pairs["master_mode"] == "FBD").all()
    # FBS's range bandwidth (28 MHz), not FBD's (14 MHz).
    assert (pairs["range_bandwidth"] == 28e6).all() and (pairs["wavelength"] == 0.2360571).all()
    table = tarvel.read_result_table(d / "result.txt", detail=d / "detail.csv")
    for name in ("btemp", "wavelength", "range_bandwidth"):
        np.testing.assert_array_equal(pairs[name], table[name])
    for name, decimals in (("slant_range", 3), ("look_angle", 6), ("incidence_angle", 6),
                           ("height_of_ambiguity", 2), ("critical_baseline", 2), ("bperp_critical_ratio", 6),
                           ("coherence", 4)):
        shown = [float(f"{v:.{decimals}f}") for v in pairs[name]]  # as the detail table writes it
        np.testing.assert_array_equal(shown, table[name], err_msg=name)
