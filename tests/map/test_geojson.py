"""The scene maps that Tarvel_plot --geojson and Tarvel_network --geojson write, read back
by a reader of RFC 7946's rules written here and by GIS readers (GDAL's Python binding,
ogrinfo, GeoPandas), over a run of the programs on the bundled archive records changed
into the hostile cases: a Sentinel-1 footprint moved across the antimeridian, records
without a polygon, with a polygon of two points, of points on one line, of a latitude
that is no number or out of range, ids with markup; and a footprint table whose
footprint has thousands of points.

    test_geojson.py SCRATCH      (TARVEL, TARVEL_CORE, TARVEL_IMPORT, TARVEL_PLOT,
                                  TARVEL_NETWORK, SOURCE_DIR set; 77 without pytest)
"""

import json
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys

try:
    import pytest
except ImportError:  # said and skipped, below
    pytest = None

SOURCE = pathlib.Path(os.environ.get("SOURCE_DIR", "."))
# A scene id with markup that a catalogue field and a file name can hold.
MARKUP_ID = "<b>S1&x<i>"


def program(name):
    return os.environ[name]


def run(cwd, *args):
    r = subprocess.run([str(a) for a in args], cwd=cwd, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout + r.stderr
    return r.stdout


def set_points(umm, points):
    umm["SpatialExtent"]["HorizontalSpatialDomain"]["Geometry"]["GPolygons"][0]["Boundary"]["Points"] = \
        [{"Longitude": lon, "Latitude": lat} for lon, lat in points]


def points_of(umm):
    return [(p["Longitude"], p["Latitude"]) for p in
            umm["SpatialExtent"]["HorizontalSpatialDomain"]["Geometry"]["GPolygons"][0]["Boundary"]["Points"]]


def moved_across(points, by):
    """The points moved east by `by` degrees, longitudes back within -180..180 (six
    decimals, as the records give them)."""
    out = []
    for lon, lat in points:
        lon = lon + by
        lon = lon - 360 if lon > 180 else lon
        out.append((round(lon, 6), lat))
    return out


# ---- A reader of RFC 7946's rules ----------------------------------------------------

def is_position(p):
    return (isinstance(p, list) and len(p) == 2 and all(isinstance(v, (int, float)) and not isinstance(v, bool)
                                                         for v in p) and -180 <= p[0] <= 180 and -90 <= p[1] <= 90)


def twice_area(ring):
    return sum(ring[i][0] * ring[i + 1][1] - ring[i + 1][0] * ring[i][1] for i in range(len(ring) - 1))


def check_ring(ring):
    """RFC 7946 3.1.6: a closed LinearRing of four or more positions, the exterior ring
    counter-clockwise; and (3.1.9) no edge that crosses the antimeridian."""
    assert isinstance(ring, list) and len(ring) >= 4, ring
    assert all(is_position(p) for p in ring), ring
    assert ring[0] == ring[-1], "a ring ends where it starts"
    assert twice_area(ring) > 0, "exterior rings are counter-clockwise"
    for a, b in zip(ring, ring[1:]):
        assert abs(a[0] - b[0]) <= 180, f"an edge crosses the antimeridian: {a} {b}"


def check_geometry(g):
    assert set(g) == {"type", "coordinates"}, g
    t, c = g["type"], g["coordinates"]
    if t == "Point":
        assert is_position(c)
    elif t == "MultiPoint":
        assert len(c) >= 2 and all(is_position(p) for p in c)
    elif t == "Polygon":
        assert len(c) == 1  # a footprint or an outline: one exterior ring, no hole
        check_ring(c[0])
    elif t == "MultiPolygon":
        assert len(c) >= 2
        for polygon in c:
            assert len(polygon) == 1
            check_ring(polygon[0])
    else:
        raise AssertionError(f"geometry type {t}")
    return t


def read_map(path):
    """The map read by the rules: a FeatureCollection of Features, every geometry sound;
    the track features and the scene features by id."""
    text = path.read_text(encoding="utf-8")
    data = json.loads(text)
    assert set(data) == {"type", "features"} and data["type"] == "FeatureCollection"
    tracks, scenes = {}, {}
    for f in data["features"]:
        assert set(f) == {"type", "geometry", "properties"} and f["type"] == "Feature"
        check_geometry(f["geometry"])
        p = f["properties"]
        if p["kind"] == "track":
            assert p["track"] not in tracks
            tracks[p["track"]] = f
        else:
            assert p["kind"] == "scene" and p["id"] not in scenes, "every scene once"
            scenes[p["id"]] = f
    return text, tracks, scenes


def decimals(text):
    """The most decimals of the numbers of the map's coordinates."""
    most = 0
    for coordinates in re.findall(r'"coordinates": (\[[^a-z]*?\])}', text):
        for number in re.findall(r"-?\d+(?:\.(\d+))?", coordinates):
            most = max(most, len(number))
    return most


def result_scenes(path):
    """The scenes of a result table: id -> (date YYYY-MM-DD, lat, lon), from its rows."""
    scenes = {}
    for line in path.read_text().splitlines()[1:]:
        f = [v.strip() for v in line.split(",")]
        for time, block in ((f[4], 8), (f[5], 19)):
            day, month, rest = time.split("/")
            scenes[f[block]] = (f"{rest[:4]}-{month}-{day}", float(f[block + 1]), float(f[block + 2]))
    return scenes


# ---- The run ---------------------------------------------------------------------------

def make_run(scratch):
    run_dir = pathlib.Path(scratch) / "run"
    if run_dir.exists():
        shutil.rmtree(run_dir)
    (run_dir / "lib").mkdir(parents=True)
    for table in ("ondrel_table.dat", "sensor_table.dat"):
        shutil.copy(SOURCE / "data" / table, run_dir / "lib")
    (run_dir / "lib" / "Tarvel_core").symlink_to(program("TARVEL_CORE"))
    alos2 = json.loads((SOURCE / "examples" / "umm-g" / "alos2_p161_f3150.json").read_text())
    s1 = json.loads((SOURCE / "examples" / "umm-g" / "s1_p94_f210.json").read_text())
    a = [item["umm"] for item in alos2["items"]]
    s = [item["umm"] for item in s1["items"]]
    # ALOS-2: one record without a polygon, one with two points, one with a latitude that
    # is no number; the fourth as it is.
    del a[0]["SpatialExtent"]
    set_points(a[1], [(-110, 21), (-111, 22), (-110, 21)])
    set_points(a[2], points_of(a[2]))
    a[2]["SpatialExtent"]["HorizontalSpatialDomain"]["Geometry"]["GPolygons"][0]["Boundary"]["Points"][1]["Latitude"] = "NaN"
    # Sentinel-1: the first moved across the antimeridian, the second's points on one
    # line, the third with an id of markup.
    set_points(s[0], moved_across(points_of(s[0]), 329.5))
    set_points(s[1], [(-150, 65), (-149, 66), (-148, 67)])
    s[2]["DataGranule"]["Identifiers"][0]["Identifier"] = MARKUP_ID
    (run_dir / "records.json").write_text(json.dumps({"hits": 7, "items": [{"umm": u} for u in a + s]}))
    out = run(run_dir, program("TARVEL_IMPORT"), "records.json")
    for granule, why in ((a[1]["GranuleUR"], "a ring of 2 distinct points (3 at least)"),
                         (a[2]["GranuleUR"], "a point of GPolygons is not a Longitude and Latitude number"),
                         (s[1]["GranuleUR"], "a ring whose points lie on one line")):
        assert (f"WARNING : granule {granule} in records.json : footprint left out ({why}) : "
                "the scene is drawn at its centre\n") in out, out
    assert "rows written 7, skipped 0" in out
    for name, tbl, path, frame, direction, mode in (("wd1", 100, 161, 3150, "D", "WD1"),
                                                   ("iw", 101, 94, "0210", "A", "IW")):
        (run_dir / f"{name}.txt").write_text(
            f"Com_Class = ALL\nRSP = {path}\nCenter_Fram = {frame}\nOpr_Mode = {mode}\nTBL_No = {tbl}\n"
            f"A/D = {direction}\nOut_File = ./result_{name}.txt\nOut_Detail = ./detail_{name}.csv\n"
            f"Out_Footprints = ./footprints_{name}.csv\n")
        out = run(run_dir, program("TARVEL"), f"{name}.txt")
        assert f"MESSAGE : Out_Footprints = ./footprints_{name}.csv\n" in out
    return run_dir, a, s


if pytest is not None:
    @pytest.fixture(scope="module")
    def hostile_run():
        return make_run(os.environ["TARVEL_MAP_SCRATCH"])

    def test_plot_map_by_the_rules(hostile_run):
        run_dir, a, s = hostile_run
        for name, umm in (("wd1", a), ("iw", s)):
            out = run(run_dir, program("TARVEL_PLOT"), "--footprints", f"footprints_{name}.csv", "--geojson",
                      f"{name}.geojson", f"result_{name}.txt")
            assert out.endswith(f"MESSAGE : map '{name}.geojson' : 1 tracks, {len(umm)} scenes, "
                                f"{1 if name == 'wd1' else 2} footprints\n"), out
            text, tracks, scenes = read_map(run_dir / f"{name}.geojson")
            table = result_scenes(run_dir / f"result_{name}.txt")
            assert set(scenes) == set(table), "every scene of the table, once"
            for scene_id, (date, lat, lon) in table.items():
                p = scenes[scene_id]["properties"]
                assert p["date"] == date and p["track"] in tracks
                g = scenes[scene_id]["geometry"]
                if not p["footprint"]:
                    assert g == {"type": "Point", "coordinates": [lon, lat]}, "drawn at its centre"
            (track,) = tracks.values()
            assert track["properties"]["scenes"] == len(table)
            assert [f["properties"]["bperp"] for f in scenes.values() if f["properties"]["reference"]] == [0]
            # No more digits than the records give: three decimals (ALOS-2), six (Sentinel-1).
            assert decimals(text) <= (3 if name == "wd1" else 6)
        # The scene moved across the antimeridian: two parts, one ending at 180, one
        # starting at -180, the cut's latitude with the record's digits at most.
        crossing = read_map(run_dir / "iw.geojson")[2][s[0]["DataGranule"]["Identifiers"][0]["Identifier"]]
        assert crossing["geometry"]["type"] == "MultiPolygon"
        east, west = (part[0] for part in crossing["geometry"]["coordinates"])
        assert max(p[0] for p in east) == 180 and min(p[0] for p in east) > 0
        assert min(p[0] for p in west) == -180 and max(p[0] for p in west) < 0
        # The id with markup is text: the file holds no '<', '>' or '&' byte, and reads back whole.
        text, _, scenes = read_map(run_dir / "iw.geojson")
        assert MARKUP_ID in scenes and not set("<>&") & set(text)

    def test_network_map_gives_components(hostile_run):
        run_dir, _, s = hostile_run
        out = run(run_dir, program("TARVEL_NETWORK"), "--detail", "detail_iw.csv", "--max-days", "12", "--geojson",
                  "--footprints", "footprints_iw.csv", "--out", "net", "result_iw.txt")
        assert out.endswith("MESSAGE : network 'net/network.geojson'\n"), out
        _, tracks, scenes = read_map(run_dir / "net" / "network.geojson")
        (track,) = tracks.values()
        assert (track["properties"]["pairs"], track["properties"]["chosen"], track["properties"]["components"]) == (3, 2, 1)
        assert sorted((f["properties"]["chosen"], f["properties"]["component"]) for f in scenes.values()) == \
            [(1, 0), (1, 0), (2, 0)]

    def test_thousands_of_points_and_refused_footprints(hostile_run):
        run_dir, _, s = hostile_run
        table = (run_dir / "footprints_iw.csv").read_text().splitlines()
        ids = [line.split(",", 1)[0] for line in table[1:]]
        circle = ";".join(f"{-147 + 2 * math.cos(2 * math.pi * k / 5000):.6f} {65 + math.sin(2 * math.pi * k / 5000):.6f}"
                          for k in range(5000))
        (run_dir / "many.csv").write_text(f"SceneID,Footprint\n{ids[0]},{circle}\n{ids[1]},nan 1;2 3;4 5\n"
                                          f"{ids[2]},1 95;2 3;4 5\n")
        out = run(run_dir, program("TARVEL_PLOT"), "--footprints", "many.csv", "--geojson", "many.geojson",
                  "result_iw.txt")
        assert f"WARNING : footprint table 'many.csv' line 3 : scene {ids[1]} : 'nan 1' is not a point 'LON LAT' : " \
               "the scene is drawn at its centre\n" in out
        assert f"WARNING : footprint table 'many.csv' line 4 : scene {ids[2]} : latitude 95 is out of range -90 to 90 : " \
               "the scene is drawn at its centre\n" in out
        _, _, scenes = read_map(run_dir / "many.geojson")
        assert len(scenes[ids[0]]["geometry"]["coordinates"][0]) == 5001
        assert [scenes[i]["geometry"]["type"] for i in ids[1:]] == ["Point", "Point"]

    def test_gdal_reads_the_maps(hostile_run):
        ogr = pytest.importorskip("osgeo.ogr", reason="GDAL's Python binding is not installed (Debian package python3-gdal)")
        run_dir, _, _ = hostile_run
        run(run_dir, program("TARVEL_PLOT"), "--footprints", "footprints_iw.csv", "--geojson", "iw.geojson",
            "result_iw.txt")
        source = ogr.Open(str(run_dir / "iw.geojson"))
        assert source is not None and source.GetLayerCount() == 1
        layer = source.GetLayer(0)
        data = json.loads((run_dir / "iw.geojson").read_text())
        assert layer.GetFeatureCount() == len(data["features"])
        names = [layer.GetLayerDefn().GetFieldDefn(i).GetName() for i in range(layer.GetLayerDefn().GetFieldCount())]
        assert {"kind", "id", "track", "date", "bperp", "reference", "pairs", "footprint"} <= set(names)
        kinds = []
        for feature, want in zip(layer, data["features"]):
            geometry = feature.GetGeometryRef()
            assert geometry.IsValid(), geometry.ExportToWkt()
            assert geometry.GetGeometryName() == want["geometry"]["type"].upper()
            assert feature.GetField("kind") == want["properties"]["kind"]
            kinds.append((feature.GetField("kind"), feature.GetField("id")))
        assert ("scene", MARKUP_ID) in kinds
        ogrinfo = shutil.which("ogrinfo")
        if ogrinfo is None:
            pytest.skip("ogrinfo is not installed (Debian package gdal-bin)")
        r = subprocess.run([ogrinfo, "-ro", "-al", "-so", str(run_dir / "iw.geojson")], capture_output=True, text=True)
        assert r.returncode == 0, r.stderr
        assert f"Feature Count: {len(data['features'])}" in r.stdout

    def test_geopandas_reads_the_maps(hostile_run):
        geopandas = pytest.importorskip("geopandas", reason="GeoPandas is not installed (Debian package python3-geopandas)")
        run_dir, _, _ = hostile_run
        run(run_dir, program("TARVEL_PLOT"), "--footprints", "footprints_wd1.csv", "--geojson", "wd1.geojson",
            "result_wd1.txt")
        frame = geopandas.read_file(run_dir / "wd1.geojson")
        assert frame.crs.to_epsg() == 4326
        assert frame["kind"].tolist() == ["track", "scene", "scene", "scene", "scene"]
        assert frame.geometry.is_valid.all()


if __name__ == "__main__":
    if pytest is None:
        print("skipped: pytest is not installed for", sys.executable, "(Debian package python3-pytest)")
        sys.exit(77)
    os.environ["TARVEL_MAP_SCRATCH"] = os.path.abspath(sys.argv[1])
    os.makedirs(sys.argv[1], exist_ok=True)
    sys.exit(pytest.main(["-q", "-p", "no:cacheprovider", "-rs", __file__]))
