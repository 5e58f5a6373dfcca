"""tarvel.import_umm_g against the Tarvel_import program on the bundled real records."""

import csv
import json
import shutil
import subprocess
import warnings

import numpy as np
import pytest

import tarvel

RECORDS = ["alos2_p161_f3150.json", "s1_p94_f210.json"]


def run_import(program, tmp_path, inputs):
    (tmp_path / "lib").mkdir(exist_ok=True)
    table = tmp_path / "lib" / "ondrel_table.dat"
    r = subprocess.run([str(program), "--out", str(tmp_path / "inventry"), "--table", str(table),
                        *[str(i) for i in inputs]], capture_output=True, text=True, timeout=120)
    return r


def test_same_rows_and_mode_table_as_the_program(import_program, source_dir, tmp_path):
    inputs = [source_dir / "examples" / "umm-g" / name for name in RECORDS]
    shutil.copytree(source_dir / "data", tmp_path / "shipped", ignore=lambda d, names: [
        n for n in names if n != "ondrel_table.dat"])
    (tmp_path / "lib").mkdir()
    shutil.copy(tmp_path / "shipped" / "ondrel_table.dat", tmp_path / "lib")
    r = run_import(import_program, tmp_path, inputs)
    assert r.returncode == 0, r.stdout
    got = tarvel.import_umm_g(inputs, mode_table=tmp_path / "shipped" / "ondrel_table.dat")
    assert got.mode_table == (tmp_path / "lib" / "ondrel_table.dat").read_text()
    rows = []
    for name in RECORDS:
        with open(tmp_path / "inventry" / name.replace(".json", ".csv"), newline="") as f:
            rows += list(csv.DictReader(f))
    scenes = got.scenes
    assert scenes.dtype.names == tarvel.IMPORT_FIELDS
    assert len(scenes) == len(rows) == 7
    for s, row in zip(scenes, rows):
        assert (s["id"], s["path"], s["frame"], s["direction"], s["mode"], s["tbl"], s["nadir"], s["polarization"],
                s["platform"], s["granule_ur"]) == (row["SCNID"], row["PATHNO"], row["CENFLMNO"], row["OBTDIR"],
                                                   row["OPEMD"], row["TBLNO"], row["OFFNADIR"], row["POLARIZ"],
                                                   row["PLATFORM"], row["GRANULE_UR"])
        assert str(s["time"]) == f"{row['SCN_CDATE']}T{row['SCN_CTIME']}"
        # The numbers as the program's file holds them, not as the records give them.
        assert (s["lat"], s["lon"]) == (float(row["SCN_CLAT"]), float(row["SCN_CLON"]))
        assert s["steering"] == row["STEERING"]
        assert s["state"].tolist() == [float(row[c]) for c in
                                       ("SCN_POSX", "SCN_POSY", "SCN_POSZ", "SCN_SPDX", "SCN_SPDY", "SCN_SPDZ")]
        assert s["orbit"] == "P"  # ORBITSTAT Unknown
    # The imported scenes pair as the catalogue files do: read_catalogue of the
    # program's files gives the same states.
    cat = tarvel.read_catalogue(tmp_path / "inventry")
    np.testing.assert_array_equal(np.sort(cat["id"]), np.sort(scenes["id"]))


def test_skipped_record_and_refusals_carry_the_programs_text(import_program, source_dir, tmp_path):
    page = json.loads((source_dir / "examples" / "umm-g" / RECORDS[0]).read_text())
    items = page["items"] if isinstance(page, dict) and "items" in page else page
    first = items[0]["umm"] if "umm" in items[0] else items[0]
    first["AdditionalAttributes"] = [a for a in first["AdditionalAttributes"] if a["Name"] != "SV_VELOCITY"]
    broken = tmp_path / "broken.json"
    broken.write_text(json.dumps(page))
    r = run_import(import_program, tmp_path, [broken])
    assert r.returncode == 0, r.stdout
    expected = [line for line in r.stdout.splitlines() if line.startswith("WARNING")]
    assert len(expected) == 1 and "SV_VELOCITY" in expected[0]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        got = tarvel.import_umm_g(broken, mode_table=None)
    assert [str(w.message) for w in caught if issubclass(w.category, tarvel.TarvelWarning)] == expected
    assert len(got.scenes) == 3

    not_json = tmp_path / "page.json"
    not_json.write_text("{not json")
    r = run_import(import_program, tmp_path, [not_json])
    assert r.returncode == 1
    with pytest.raises(tarvel.TarvelError) as caught_error:
        tarvel.import_umm_g([not_json], mode_table=None)
    assert caught_error.value.message == r.stdout + r.stderr
    with pytest.raises(TypeError, match="paths must be a path"):
        tarvel.import_umm_g([3])


def test_mode_table_not_there_yet(source_dir, tmp_path):
    """As the program: a table not there yet starts empty when its directory is; a
    directory that is not there is the program's error."""
    inputs = [source_dir / "examples" / "umm-g" / RECORDS[0]]
    got = tarvel.import_umm_g(inputs, mode_table=tmp_path / "ondrel_table.dat")
    assert got.mode_table == "100,WD1,HH+HV,1,34.9\n"
    assert set(got.scenes["tbl"]) == {"100"}
    assert not (tmp_path / "ondrel_table.dat").exists()
    with pytest.raises(tarvel.TarvelError, match=r"^ERROR : cannot open file '.*/none/t.dat' : No such file"):
        tarvel.import_umm_g(inputs, mode_table=tmp_path / "none" / "t.dat")
