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
needs_search = pytest.mark.skipif(
    not (hasattr(tarvel._tarvel, "search_umm_g") and tarvel._tarvel.search_available()),
    reason="built without the archive search (simdjson and libcurl)")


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


# ---- tarvel.search_archive against a stand-in for the archive's search on the loopback
# address, which replays the bundled records (no test reaches any other address). ----

def cmr_replay(source_dir):
    """The tests' stand-in for the archive's search (tests/support/cmr_replay.py)."""
    import sys
    sys.path.insert(0, str(source_dir / "tests" / "support"))
    try:
        import cmr_replay as module
    finally:
        sys.path.pop(0)
    return module


@pytest.fixture
def replay(source_dir):
    server = cmr_replay(source_dir).start(sorted(str(p) for p in (source_dir / "examples" / "umm-g").glob("*.json")))
    yield server
    server.shutdown()


@needs_search
def test_search_archive_gives_what_import_umm_g_gives_for_the_records(replay, source_dir, tmp_path):
    table = source_dir / "data" / "ondrel_table.dat"
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        got = tarvel.search_archive("ALOS-2", path=161, frame=3150, direction="D", polarisation="HH+HV",
                                    mode_table=table, search_url=replay.base_url, pages_dir=tmp_path / "pages")
    want = tarvel.import_umm_g(source_dir / "examples" / "umm-g" / "alos2_p161_f3150.json", mode_table=table)
    assert got.mode_table == want.mode_table
    assert got.scenes.dtype == want.scenes.dtype
    for name in tarvel.IMPORT_FIELDS:
        assert np.array_equal(got.scenes[name], want.scenes[name]), name
    # The stand-in answers 3 records a page: two pages, both kept, and the query.
    assert len(replay.requests) == 2
    assert sorted(p.name for p in (tmp_path / "pages").iterdir()) == ["page_0001.json", "page_0002.json", "query.txt"]
    query = (tmp_path / "pages" / "query.txt").read_text()
    assert query == replay.base_url[:-len("/search")] + replay.requests[0] + "\n"
    assert "attribute%5B%5D=string,POLARIZATION,HH&attribute%5B%5D=string,POLARIZATION,HV" in query
    pages = [json.loads((tmp_path / "pages" / f"page_000{i}.json").read_text()) for i in (1, 2)]
    assert [len(p["items"]) for p in pages] == [3, 1]


@needs_search
def test_search_archive_refusals(replay):
    cases = [
        (dict(mission="ERS-2"), "ERROR : unknown mission 'ERS-2' (ALOS-2 or Sentinel-1)\n"),
        (dict(mission="S1", search_url="ftp://127.0.0.1/search"),
         "ERROR : search service address 'ftp://127.0.0.1/search' is not an http:// or https:// address\n"),
        (dict(mission="S1", direction="up", search_url=replay.base_url), "ERROR : --direction 'up' is not A or D\n"),
        # Nothing matches: the search's one empty page, then no row.
        (dict(mission="S1", path=1, search_url=replay.base_url), "ERROR : no catalogue row written\n"),
    ]
    for kwargs, line in cases:
        mission = kwargs.pop("mission")
        with pytest.raises(tarvel.TarvelError) as e:
            tarvel.search_archive(mission, mode_table=None, **kwargs)
        assert e.value.message == line, (kwargs, e.value)
    with pytest.raises(ValueError):
        tarvel.search_archive("S1", path=1000, search_url=replay.base_url)


@needs_search
def test_search_archive_short_of_its_hits_is_the_programs_error(import_program, source_dir, tmp_path):
    """A service that claims a record more than it sends (4 records in pages of 3, then an
    empty page): the program and the module end with the same one line, nothing kept."""
    server = cmr_replay(source_dir).start([str(source_dir / "examples" / "umm-g" / "alos2_p161_f3150.json")],
                                          claim_more=1)
    try:
        line = "ERROR : search got 4 records where it claims 5 (CMR-Hits) : page 3 holds no record\n"
        r = subprocess.run([str(import_program), "--search", "ALOS-2", "--path", "161", "--search-url", server.base_url,
                            "--out", str(tmp_path / "inventry"), "--table", str(tmp_path / "table.dat")],
                           capture_output=True, text=True, timeout=120)
        assert r.returncode == 1
        assert r.stdout.splitlines(keepends=True)[-1] == line
        with pytest.raises(tarvel.TarvelError) as e:
            tarvel.search_archive("ALOS-2", path=161, mode_table=None, search_url=server.base_url,
                                  pages_dir=tmp_path / "pages")
        assert e.value.message == line
        assert e.value.status == 1
        assert list(tmp_path.iterdir()) == []
        assert len(server.requests) == 6
    finally:
        server.shutdown()


@needs_search
def test_search_progress_on_a_terminal_only(import_program, replay, tmp_path):
    """Tarvel_import --search tells its progress on the error stream when that is a
    terminal (one line rewritten: pages, records of the hits), and nothing when not."""
    import os
    import pty

    args = [str(import_program), "--search", "ALOS-2", "--path", "161", "--frame", "3150", "--direction", "D",
            "--search-url", replay.base_url]

    def where(name):
        return ["--out", str(tmp_path / name), "--table", str(tmp_path / f"{name}_table.dat")]

    piped = subprocess.run(args + where("piped"), capture_output=True, text=True, timeout=120)
    assert piped.returncode == 0, piped.stdout + piped.stderr
    assert piped.stderr == ""

    leader, follower = pty.openpty()
    try:
        on_terminal = subprocess.run(args + where("terminal"), stdout=subprocess.PIPE,
                                     stderr=follower, timeout=120)
        os.close(follower)
        follower = -1
        seen = b""
        while True:
            try:
                chunk = os.read(leader, 4096)
            except OSError:  # the terminal's other end is closed: all read
                break
            if not chunk:
                break
            seen += chunk
    finally:
        if follower >= 0:
            os.close(follower)
        os.close(leader)
    assert on_terminal.returncode == 0
    # The stand-in answers 3 records a page of the 4; the terminal turns "\n" into "\r\n".
    assert seen.decode() == "\rsearch : page 1, records 3 of 4\rsearch : page 2, records 4 of 4\r\n"
    assert on_terminal.stdout.decode() == piped.stdout.replace("piped", "terminal")
