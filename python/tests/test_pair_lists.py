"""Tarvel_network's pair lists read back as the processing tools read them, each reader
written from the tool's documented format:

- MintPy's date12 list (``mintpy.utils.network.get_date12_list``: the first column by
  ``np.loadtxt``, ``#`` comments, ``YYYYMMDD_YYYYMMDD``);
- ISCE2 alosStack's input file (``contrib/stack/alosStack/alosStack.xml``: properties
  "dates to be included" and "pairs to be included", Python lists of ``YYMMDD`` and
  ``YYMMDD-YYMMDD``);
- GMTSAR's ``intf.in`` (``reference:secondary`` stems, one a line, as ``intf_tops.csh``
  splits them with ``awk -F:``);
- ASF HyP3's job request (``{"jobs": [...]}``, ``INSAR_GAMMA`` jobs of two Sentinel-1
  granules, at most 200 jobs; the granule names of its API documentation as fixture);
- MiaplPy's list of interferograms (``get_interferogram_pairs`` in
  ``src/miaplpy/miaplpyApp.py``: each line split at ``_``), the indexes into the
  date-sorted scene list it makes of it, and the signed pair table.
"""

import ast
import csv
import json
import pathlib
import subprocess
import xml.etree.ElementTree as ET

import numpy as np

# The four scenes of track 57/A/680 of the sample (A 2020-01-05, B 2020-02-20,
# C 2020-04-06, D 2020-05-22; Bperp of the rows: B-A 351.58, C-A -419.16, C-B -769.79,
# D-A 1207.85, D-B 857.32, D-C 1626.30, master first).
SAMPLE_IDS = ["ODLA205710680", "ODLA211310680", "ODLA216910680", "ODLA222510680-X27"]
DATES = ["20200105", "20200220", "20200406", "20200522"]
# Sentinel-1 IW SLC granule names (from the HyP3 API documentation's examples), put in
# place of the sample's ids.
GRANULES = ["S1A_IW_SLC__1SDV_20200110T172104_20200110T172123_030741_03864E_A996",
            "S1A_IW_SLC__1SDV_20200203T172103_20200203T172122_031091_03929B_3048",
            "S1A_IW_SLC__1SDV_20200515T195012_20200515T195027_032580_03C609_4EBA",
            "S1A_IW_SLC__1SDV_20200527T195012_20200527T195028_032755_03CB56_3D96"]


def run_network(program, tmp, table, *args):
    (tmp / "result.txt").write_text(table)
    r = subprocess.run([str(program), *args, "--out", "net", "result.txt"], cwd=tmp, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr
    return tmp / "net", r.stdout


def sample(source_dir):
    return (source_dir / "tests" / "plot" / "data" / "sample_result.txt").read_text()


def test_lists_read_back(network_program, source_dir, tmp_path):
    out, _ = run_network(network_program, tmp_path, sample(source_dir), "--max-days", "92", "--lists", "all",
                         "--stem", "S1_{date}_ALL_F1")
    chosen = [("20200105", "20200220"), ("20200105", "20200406"), ("20200220", "20200406"),
              ("20200220", "20200522"), ("20200406", "20200522")]

    # MintPy: np.loadtxt(fname, dtype=bytes, usecols=0) of the date12 list.
    date12 = np.loadtxt(out / "track_57_A_680_date12_list.txt", dtype=bytes, usecols=0).astype(str).tolist()
    assert date12 == [f"{a}_{b}" for a, b in chosen]
    cols = np.loadtxt(out / "track_57_A_680_date12_list.txt", dtype=str)
    assert cols[:, 1].astype(int).tolist() == [46, 92, 46, 92, 46]
    # Signed: the later scene relative to the earlier, in the table's sign.
    assert cols[:, 2].astype(float).tolist() == [351.58, -419.16, -769.79, 857.32, 1626.30]
    first = (out / "track_57_A_680_date12_list.txt").read_text().splitlines()[0]
    assert first.startswith("# Tarvel_network ") and "Max temporal baseline: 92 days" in first
    assert "track track_57_A_680" in first

    # ISCE2 alosStack: the two list properties.
    root = ET.parse(out / "track_57_A_680_alosStack.xml").getroot()
    props = {p.get("name"): ast.literal_eval(p.text) for p in root.iter("property")}
    assert props["pairs to be included"] == [f"{a[2:]}-{b[2:]}" for a, b in chosen]
    assert props["dates to be included"] == [d[2:] for d in DATES]

    # GMTSAR intf.in; track 410's two scenes of one date make no line.
    assert gmtsar_intf_in(out / "track_57_A_680_intf.in") == [(f"S1_{a}_ALL_F1", f"S1_{b}_ALL_F1") for a, b in chosen]
    assert gmtsar_intf_in(out / "track_410_D_2950_intf.in") == []

    # MiaplPy: each line split at '_', the dates looked up in the date list.
    ifgs = (out / "track_57_A_680_interferograms_list.txt").read_text().splitlines(keepends=True)
    assert [(line.split("_")[0], line.split("\n")[0].split("_")[1]) for line in ifgs] == chosen
    assert [(DATES.index(a), DATES.index(b)) for a, b in chosen] == [(0, 1), (0, 2), (1, 2), (1, 3), (2, 3)]

    # Indexes into the date-sorted scene list.
    text = (out / "track_57_A_680_indexes.txt").read_text().splitlines()
    dates = [line for line in text if line.startswith("# dates")][0].split(":")[1].split()
    assert dates == DATES
    idx = np.loadtxt(out / "track_57_A_680_indexes.txt", dtype=int)
    assert [(dates[i], dates[j]) for i, j in idx] == chosen

    # Signed table: the convention in its header, ids and numbers.
    rows = [line for line in (out / "track_57_A_680_pairs_signed.csv").read_text().splitlines()
            if not line.startswith("#")]
    table = list(csv.DictReader(rows))
    assert [(r["Reference"], r["Secondary"]) for r in table] == \
        [(SAMPLE_IDS[DATES.index(a)], SAMPLE_IDS[DATES.index(b)]) for a, b in chosen]
    assert [float(r["Bperp_m"]) for r in table] == [351.58, -419.16, -769.79, 857.32, 1626.30]

    # Scenes of one date: no date pair, said in a comment.
    one_day = (out / "track_410_D_2950_date12_list.txt").read_text()
    assert "1 pairs of scenes of one date left out" in one_day
    assert [line for line in one_day.splitlines() if not line.startswith("#")] == []


def gmtsar_intf_in(path):
    """intf.in as intf_batch.csh reads it: each line's reference and secondary stems
    (``awk -F:``)."""
    return [tuple(line.split(":")) for line in path.read_text().splitlines()]


def test_intf_stems_of_dates_list_each_date_pair_once(network_program, source_dir, tmp_path):
    # Track 410's two scenes of 2021-03-10 (38 s apart), and a third of 2021-04-21 paired
    # with both, as rows written like the table's own.
    table = sample(source_dir)
    lines = table.splitlines(keepends=True)
    a_to_a2, a2_to_a = lines[7], lines[8]

    def with_master(row, no, scene, time):
        fields = row.split(",")
        for at, value in ((0, no), (4, time), (8, scene)):
            fields[at] = f"{value:>{len(fields[at])}}"
        return ",".join(fields)

    table += with_master(a2_to_a, 9, "ODLD302029500", "21/04/2021_02:11:05.090")
    table += with_master(a_to_a2, 10, "ODLD302029500", "21/04/2021_02:11:05.090")
    out, said = run_network(network_program, tmp_path, table, "--lists", "intf", "--stem", "S1_{date}_ALL_F1")
    # GMTSAR would form one interferogram twice and one of a date with itself: one line
    # per date pair, as the date lists, and the run says what was left out.
    assert gmtsar_intf_in(out / "track_410_D_2950_intf.in") == [("S1_20210310_ALL_F1", "S1_20210421_ALL_F1")]
    assert ("WARNING : track track_410_D_2950 : the stem 'S1_{date}_ALL_F1' names scenes by their date only: "
            "1 pairs of scenes of one date and 1 pairs repeating a date pair left out of "
            "'net/track_410_D_2950_intf.in' (one line per date pair)") in said.splitlines()
    # Stems with the id tell them apart: every pair.
    out, said = run_network(network_program, tmp_path, table, "--lists", "intf", "--stem", "{id}_{date}")
    assert gmtsar_intf_in(out / "track_410_D_2950_intf.in") == [
        ("ODLD301429500_20210310", "ODLD301429500B_20210310"), ("ODLD301429500_20210310", "ODLD302029500_20210421"),
        ("ODLD301429500B_20210310", "ODLD302029500_20210421")]
    assert "WARNING" not in said


def test_hyp3_jobs_of_sentinel1_scenes(network_program, source_dir, tmp_path):
    table = sample(source_dir)
    for old, new in sorted(zip(SAMPLE_IDS, GRANULES), key=lambda p: -len(p[0])):
        table = table.replace(old, new)
    out, said = run_network(network_program, tmp_path, table, "--max-days", "46", "--lists", "hyp3")
    body = json.loads((out / "track_57_A_680_hyp3_jobs_001.json").read_text())
    assert len(body["jobs"]) == 3
    for job in body["jobs"]:
        assert job["job_type"] == "INSAR_GAMMA"
        assert job["name"] == "track_57_A_680"
        assert len(job["job_parameters"]["granules"]) == 2
    assert [job["job_parameters"]["granules"] for job in body["jobs"]] == \
        [[GRANULES[0], GRANULES[1]], [GRANULES[1], GRANULES[2]], [GRANULES[2], GRANULES[3]]]
    # Track 410's scenes are no Sentinel-1 granules: refused, said, no file.
    assert "WARNING : track track_410_D_2950 : 1 chosen pairs left out of the job requests" in said
    assert not list(out.glob("track_410_D_2950_hyp3_jobs_*.json"))


DESIGNS = [["--sequential", "2"], ["--star", "SCENE"], ["--delaunay"], ["--spanning-tree"],
           ["--hierarchy", "48:300,120:150"]]
# The bundled stacks: the sample catalogue's runs and the runs over the bundled archive
# records (ALOS-2 and Sentinel-1), as the golden test keeps them.
STACKS = ["sample/result.txt", "sample/result_101.txt", "sample/result_all.txt", "records/result.txt",
          "records/result_iw.txt", "records/result_wd1.txt", "records/result_wd1_zd.txt"]


def test_every_design_and_list_on_the_bundled_stacks(network_program, source_dir, tmp_path):
    import itertools
    expected = source_dir / "tests" / "golden" / "expected"
    for stack, design in itertools.product(STACKS, DESIGNS):
        table = (expected / stack).read_text()
        if design[0] == "--star":
            # The first row's slave scene as the star's reference.
            design = ["--star", table.splitlines()[1].split(",")[19].strip()]
        work = tmp_path / (stack.replace("/", "_") + design[0].strip("-"))
        work.mkdir()
        out, said = run_network(network_program, work, table, *design, "--lists", "all")
        for listing in sorted(out.glob("*_network.txt")):
            track = listing.name[: -len("_network.txt")]
            # The network's own date list: the pairs of two dates, as every list gives them.
            dated = sorted({tuple(line.split(",")) for line in listing.read_text().splitlines()
                            if line.split(",")[0] != line.split(",")[1]})
            date12 = [line.split()[0] for line in (out / f"{track}_date12_list.txt").read_text().splitlines()
                      if line and not line.startswith("#")]
            assert date12 == [f"{a}_{b}" for a, b in dated], (stack, design, track)
            root = ET.parse(out / f"{track}_alosStack.xml").getroot()
            props = {p.get("name"): ast.literal_eval(p.text) for p in root.iter("property")}
            assert props["pairs to be included"] == [f"{a[2:]}-{b[2:]}" for a, b in dated]
            lines = [line for line in (out / f"{track}_indexes.txt").read_text().splitlines()]
            dates = [line for line in lines if line.startswith("# dates")][0].split(":")[1].split()
            pairs = [tuple(int(v) for v in line.split()) for line in lines if not line.startswith("#")]
            assert [(dates[i], dates[j]) for i, j in pairs] == dated
            ifgs = (out / f"{track}_interferograms_list.txt").read_text().splitlines()
            assert [tuple(line.split("_")) for line in ifgs] == dated
            signed = list(csv.DictReader(line for line in (out / f"{track}_pairs_signed.csv").read_text().splitlines()
                                         if not line.startswith("#")))
            intf = (out / f"{track}_intf.in").read_text().splitlines()
            assert [f"{r['Reference']}:{r['Secondary']}" for r in signed] == intf
            assert sorted({(r["Reference_date"], r["Secondary_date"]) for r in signed
                           if r["Reference_date"] != r["Secondary_date"]}) == dated
            for r in signed:
                assert int(r["Btemp_days"]) >= 0
            jobs = sorted(out.glob(f"{track}_hyp3_jobs_*.json"))
            granules = [job["job_parameters"]["granules"] for f in jobs for job in json.loads(f.read_text())["jobs"]]
            if all(r["Reference"].startswith("S1") for r in signed):
                assert granules == [[r["Reference"], r["Secondary"]] for r in signed], (stack, design, track)
            else:
                assert f"WARNING : track {track} :" in said or not signed
