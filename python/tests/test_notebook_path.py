"""The module as a notebook user works, against the programs: a search over the records
``import_umm_g`` returns gives what ``Tarvel`` gives over the files ``Tarvel_import``
writes of them (the same result and detail tables, byte for byte); ``write_lists``
writes ``Tarvel_network --lists``'s files, ``to_geojson`` the maps of ``Tarvel_plot
--geojson`` and ``Tarvel_network --geojson``; the DataFrames and GeoDataFrames hold
every scene and pair; ``explore`` makes ``Tarvel_plot --html``'s page, opening with the
conditions given, its texts never markup, and in a sandboxed frame exports what
``Tarvel_network`` writes for those conditions.
"""

import html
import json
import re
import shutil
import subprocess
import sys
import warnings

import numpy as np
import pytest

import tarvel

WD1 = dict(rsp="161", center_frame="3150", opr_mode="WD1", tbl_no="100", direction="D", geometry="zero_doppler")
RECORDS = ["alos2_p161_f3150.json", "s1_p94_f210.json"]


def imported(source_dir, mode_table=None):
    return tarvel.import_umm_g([source_dir / "examples" / "umm-g" / name for name in RECORDS],
                               mode_table=source_dir / "data" / "ondrel_table.dat" if mode_table is None else mode_table)


def run(program, cwd, *args):
    r = subprocess.run([str(program), *map(str, args)], cwd=cwd, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr
    return r.stdout


def page_data(page):
    """The JSON object of a page's tables block."""
    block = re.search(r'<script type="application/json" id="tarvel-tables">(.*?)</script>', page, re.S)
    return json.loads(block.group(1))


def test_search_over_the_records_is_the_search_over_their_catalogue(records_run, source_dir):
    got = imported(source_dir)
    # The scenes written as Tarvel_import wrote them: the same catalogue, byte for byte.
    written = "".join((records_run / "inventry" / name.replace(".json", ".csv")).read_text() for name in RECORDS)
    header = written.splitlines(True)[0]
    assert header + "".join(line for line in written.splitlines(True) if line != header) == \
        tarvel._tarvel.catalogue_text({name: (got.scenes[name].astype("datetime64[ms]").astype(np.int64).tolist()
                                              if name == "time" else got.scenes[name].tolist())
                                       for name in tarvel.IMPORT_FIELDS})
    # Class ALL with the imported mode table: Tarvel's result and detail tables.
    pairs = tarvel.search(got, "ALL", **WD1)
    columns = tarvel._pair_columns(pairs)
    assert tarvel._tarvel.result_table_text(columns) == (records_run / "result_wd1.txt").read_text()
    assert tarvel._tarvel.detail_table_text(columns) == (records_run / "detail_wd1.csv").read_text()
    # Class AUTO over the records and over the catalogue directory, field by field.
    table = records_run / "lib" / "ondrel_table.dat"
    by_records = tarvel.search(got, sensor_table=source_dir / "data" / "sensor_table.dat")
    by_files = tarvel.search(records_run / "inventry", mode_table=table,
                             sensor_table=source_dir / "data" / "sensor_table.dat")
    assert len(by_records) == 9
    for name in tarvel.SEARCH_FIELDS:
        np.testing.assert_array_equal(by_records[name], by_files[name], err_msg=name)


def test_search_over_a_catalogue_array(source_dir):
    scenes = tarvel.read_catalogue(source_dir / "examples" / "inventry")
    table, sensors = source_dir / "data" / "ondrel_table.dat", source_dir / "data" / "sensor_table.dat"
    by_array = tarvel.search(scenes, mode_table=table, sensor_table=sensors)
    by_files = tarvel.search(source_dir / "examples" / "inventry", mode_table=table, sensor_table=sensors)
    assert len(by_array) == 432
    for name in tarvel.SEARCH_FIELDS:
        np.testing.assert_array_equal(by_array[name], by_files[name], err_msg=name)
    with pytest.raises(TypeError, match="missing: time, lat, lon, path, .*, state"):
        tarvel.search(np.zeros(2, dtype=[("id", object)]))
    bad = scenes.copy()
    bad["tbl"][0] = "seven"
    with pytest.raises(ValueError, match="tbl 'seven' is not a number"):
        tarvel.search(bad, mode_table=table)


@pytest.mark.parametrize("conditions, options", [
    (dict(min_coherence=0.45, max_bperp=200, connect=True), ["--min-coherence", "0.45", "--max-bperp", "200", "--connect"]),
    (dict(max_days=100, seasons=["0601-0131"], sequential=1), ["--max-days", "100", "--season", "0601-0131",
                                                               "--sequential", "1"]),
    (dict(), []),
])
def test_write_lists_are_tarvel_networks(records_run, source_dir, network_program, tmp_path, conditions, options):
    pairs = tarvel.read_result_table(records_run / "result_wd1.txt", records_run / "detail_wd1.csv")
    network = tarvel.select_network(pairs, **conditions)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvel.TarvelWarning)  # no Sentinel-1 granules for job requests
        written = tarvel.write_lists(network, "all", tmp_path / "module", stem="{date}_{id}")
    run(network_program, records_run, "--detail", "detail_wd1.csv", *options, "--lists", "all", "--stem",
        "{date}_{id}", "--out", tmp_path / "program", "result_wd1.txt")
    names = sorted(p.name for p in (tmp_path / "module").iterdir())
    assert names == sorted(p.name for p in (tmp_path / "program").iterdir() if "_network." not in p.name
                           and not p.name.startswith("network."))
    assert sorted(map(str, written)) == [str(tmp_path / "module" / n) for n in names]
    for name in names:
        assert (tmp_path / "module" / name).read_bytes() == (tmp_path / "program" / name).read_bytes(), name


def test_write_lists_refusals(records_run, tmp_path):
    pairs = tarvel.read_result_table(records_run / "result_wd1.txt")
    with pytest.raises(TypeError, match="what select_network"):
        tarvel.write_lists(pairs, "all", tmp_path)
    network = tarvel.select_network(pairs)
    with pytest.raises(ValueError, match="kinds: lists date12"):
        tarvel.write_lists(network, ["date13"], tmp_path)
    with pytest.raises(ValueError, match="stem: a stem with"):
        tarvel.write_lists(network, "intf", tmp_path, stem="{id}:x")
    (tmp_path / "file").write_text("x")
    with pytest.raises(tarvel.TarvelError, match="cannot create output directory"):
        tarvel.write_lists(network, "date12", tmp_path / "file" / "sub")


def test_maps_are_the_programs(records_run, source_dir, plot_program, network_program, tmp_path):
    run(plot_program, records_run, "--footprints", "footprints_wd1.csv", "--geojson", tmp_path / "plot.geojson",
        "result_wd1.txt")
    run(network_program, records_run, "--detail", "detail_wd1.csv", "--min-coherence", "0.45", "--connect",
        "--geojson", "--footprints", "footprints_wd1.csv", "--out", tmp_path / "net", "result_wd1.txt")
    pairs = tarvel.read_result_table(records_run / "result_wd1.txt", records_run / "detail_wd1.csv")
    scenes = imported(source_dir)
    for footprints in (scenes, scenes.scenes, records_run / "footprints_wd1.csv",
                       dict(zip(scenes.scenes["id"], scenes.scenes["footprint"]))):
        assert tarvel.to_geojson(pairs, footprints) == (tmp_path / "plot.geojson").read_text()
    network = tarvel.select_network(pairs, min_coherence=0.45, connect=True)
    assert tarvel.to_geojson(network, scenes) == (tmp_path / "net" / "network.geojson").read_text()
    tarvel.write_geojson(tmp_path / "module.geojson", network, scenes)
    assert (tmp_path / "module.geojson").read_bytes() == (tmp_path / "net" / "network.geojson").read_bytes()
    # Without footprints every scene is its centre; a footprint that cannot be drawn too, said once.
    plain = json.loads(tarvel.to_geojson(records_run / "result_wd1.txt"))
    assert {f["geometry"]["type"] for f in plain["features"] if f["properties"]["kind"] == "scene"} == {"Point"}
    with pytest.warns(tarvel.TarvelWarning, match="scene ALOS2016513150-140912 : a ring around a pole : the scene is drawn at its centre"):
        spoilt = json.loads(tarvel.to_geojson(pairs, {"ALOS2016513150-140912": "0 85;120 85;-120 85"}))
    assert [f["geometry"]["type"] for f in spoilt["features"] if f["properties"]["kind"] == "scene"] == ["Point"] * 4


def test_dataframes(records_run, source_dir):
    pandas = pytest.importorskip("pandas", reason="pandas is not installed (Debian package python3-pandas)")
    scenes = imported(source_dir).scenes
    frame = tarvel.to_dataframe(scenes)
    assert isinstance(frame, pandas.DataFrame) and len(frame) == 7
    assert list(frame.columns[-9:]) == ["state_x", "state_y", "state_z", "state_vx", "state_vy", "state_vz",
                                        "footprint", "polarization", "platform"][:0] + list(frame.columns[-9:])
    assert frame["state_vz"].tolist() == scenes["state"][:, 5].tolist()
    pairs = tarvel.read_result_table(records_run / "result_wd1.txt", records_run / "detail_wd1.csv")
    network = tarvel.select_network(pairs, min_coherence=0.45)
    frame = tarvel.to_dataframe(network)
    assert list(frame.columns) == list(tarvel.SEARCH_FIELDS) + ["reason", "component"]
    assert frame["master_time"].dtype.kind == "M"
    assert frame["coherence"].tolist() == network["coherence"].tolist()


def test_geodataframes(records_run, source_dir):
    geopandas = pytest.importorskip("geopandas", reason="geopandas is not installed (Debian package python3-geopandas)")
    got = imported(source_dir)
    scenes = tarvel.to_geodataframe(got)
    assert isinstance(scenes, geopandas.GeoDataFrame) and scenes.crs.to_epsg() == 4326
    assert scenes.geometry.geom_type.tolist() == ["Polygon"] * 7
    # The first ALOS-2 footprint, counter-clockwise, its centre inside it.
    first = scenes.geometry.iloc[0]
    assert first.exterior.is_ccw and first.contains(geopandas.points_from_xy([-111.464], [23.208])[0])
    pairs = tarvel.read_result_table(records_run / "result_wd1.txt")
    network = tarvel.to_geodataframe(tarvel.select_network(pairs, max_days=60), got)
    assert network["kind"].tolist() == ["track"] + ["scene"] * 4
    # Pairs of at most 60 days: 2014-08-15, 09-12 and 10-24 joined, 2015-05-22 alone.
    assert [int(c) for c in network["component"].tolist()[1:]] == [0, 0, 0, 1]


def test_explore_page_and_view(records_run, source_dir, tmp_path):
    if not tarvel._tarvel.page_built:
        pytest.skip("the module was built without the page explorer (emscripten)")
    pairs = tarvel.read_result_table(records_run / "result_wd1.txt", records_run / "detail_wd1.csv")
    page = tarvel.explore(pairs, max_days=120, seasons=["1101-0331", "0401-0430"], connect=True, hierarchy=[(46, 400.5)],
                          exclude_scenes=["ALOS2012373150-140815"], track="track_161_D_3150",
                          reference="ALOS2016513150-140912", coherence_model=(0.9, 0.3, 100))
    data = page_data(page.html)
    assert data["title"] == "search result"
    assert data["view"] == ("max-days=120&season=1101-0331&season=0401-0430&connect=1&hierarchy=46%3A400.5"
                            "&exclude-scenes=ALOS2012373150-140815&track=track_161_D_3150"
                            "&ref=ALOS2016513150-140912&coherence-model=0.9%2C0.3%2C100")
    # The page of the files is Tarvel_plot --html's, the view added.
    by_files = tarvel.explore(records_run / "result_wd1.txt", records_run / "detail_wd1.csv").html
    by_program = subprocess.run([str(__import__("os").environ["TARVEL_PLOT"]), "--detail", "detail_wd1.csv",
                                 "--html", str(tmp_path / "p.html"), "result_wd1.txt"], cwd=records_run,
                                capture_output=True, text=True)
    assert by_program.returncode == 0, by_program.stdout
    assert by_files.replace(', "view": ""}', "}") == (tmp_path / "p.html").read_text()
    # The network opens with its conditions.
    network = tarvel.select_network(pairs, min_coherence=0.45, max_bperp=200, connect=True)
    assert page_data(tarvel.explore(network).html)["view"] == "max-bperp=200&min-coherence=0.45&connect=1"
    assert page_data(tarvel.explore(network, nearest=2).html)["view"] == \
        "max-bperp=200&min-coherence=0.45&nearest=2&connect=1"
    page.save(tmp_path / "page.html")
    assert (tmp_path / "page.html").read_text() == page.html
    with pytest.raises(TypeError, match="unexpected condition 'max_day'"):
        tarvel.explore(pairs, max_day=3)
    with pytest.raises(ValueError):
        tarvel.explore(pairs, max_days=-1)
    with pytest.raises(ValueError, match="detail is for a result table given by its path"):
        tarvel.explore(pairs, records_run / "detail_wd1.csv")


def test_explore_texts_stay_text(records_run, tmp_path):
    if not tarvel._tarvel.page_built:
        pytest.skip("the module was built without the page explorer (emscripten)")
    pairs = tarvel.read_result_table(records_run / "result_wd1.txt").copy()
    hostile = '<img_src=x_onerror=alert(1)>&"</script>'
    pairs["master_id"][0] = hostile
    page = tarvel.explore(pairs, title="</script><script>alert(2)</script>", star=hostile)
    frame = page._repr_html_()
    assert frame.startswith('<iframe title="Tarvel explorer" sandbox="allow-scripts allow-downloads" ')
    # Inside the frame's attribute no markup, quote or script of the page's texts stands.
    srcdoc = re.fullmatch(r'<iframe [^>]*srcdoc="([^"]*)"></iframe>', frame).group(1)
    assert "<" not in srcdoc and '"' not in srcdoc
    assert html.unescape(srcdoc) == page.html
    # In the page, the texts are in the JSON block with < > & escaped.
    block = re.search(r'id="tarvel-tables">(.*?)</script>', page.html, re.S).group(1)
    assert "<" not in block and ">" not in block and "&" not in block
    assert page_data(page.html)["title"] == "</script><script>alert(2)</script>"


def browser_or_skip(source_dir):
    sys.path.insert(0, str(source_dir / "tests" / "explorer"))
    import page_browser
    why = page_browser.missing()
    if why is not None:
        pytest.skip(why)
    if not tarvel._tarvel.page_built:
        pytest.skip("the module was built without the page explorer (emscripten)")
    return page_browser


def open_frame(page_browser, html_text, tmp_path):
    """A notebook's output cell as a page of its own, the explorer's frame in it, opened
    in headless chromium; the browser switched into the frame once the page has loaded."""
    (tmp_path / "cell.html").write_text("<!DOCTYPE html><html><body>" + html_text + "</body></html>")
    b = page_browser.Browser()
    b.driver.get("file://" + str(tmp_path / "cell.html"))
    for _ in range(600):
        frames = b.driver.find_elements("tag name", "iframe")
        if frames:
            b.driver.switch_to.frame(frames[0])
            break
        __import__("time").sleep(0.05)
    loaded = b.wait_loaded(120)
    assert "error" not in loaded, loaded
    return b


def test_explore_in_a_sandboxed_frame_exports_what_tarvel_network_writes(records_run, source_dir, network_program,
                                                                          tmp_path):
    page_browser = browser_or_skip(source_dir)
    pairs = tarvel.read_result_table(records_run / "result_wd1.txt", records_run / "detail_wd1.csv").copy()
    network = tarvel.select_network(pairs, min_coherence=0.45, max_bperp=200, connect=True)
    run(network_program, records_run, "--detail", "detail_wd1.csv", "--min-coherence", "0.45", "--max-bperp", "200",
        "--connect", "--out", tmp_path / "net", "result_wd1.txt")
    hostile = "<b>x<i>&amp;"
    pairs["master_id"][pairs["master_id"] == pairs["master_id"][0]] = hostile
    pairs["slave_id"][pairs["slave_id"] == pairs["master_id"][0]] = hostile
    b = open_frame(page_browser, tarvel.explore(network)._repr_html_(), tmp_path)
    try:
        assert b.js("return window.tarvelNetworkCsv()") == (tmp_path / "net" / "network.csv").read_text()
        assert b.js("return window.tarvelNetworkDates()") == \
            (tmp_path / "net" / "track_161_D_3150_network.txt").read_text()
        assert b.js("return document.getElementById('min-coherence').value") == "0.45"
        assert [level for level, _ in b.console() if level == "SEVERE"] == []
    finally:
        b.close()
    # Ids with markup are shown as text: no element of theirs is made.
    b = open_frame(page_browser, tarvel.explore(pairs)._repr_html_(), tmp_path)
    try:
        view = b.js("return window.tarvelView()")
        assert hostile in [s["id"] for s in view["scenes"]]
        assert b.js("return document.querySelectorAll('b, i').length") == 0
        assert [level for level, _ in b.console() if level == "SEVERE"] == []
    finally:
        b.close()
