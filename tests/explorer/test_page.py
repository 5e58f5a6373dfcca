"""The page explorer's page in a headless chromium: it loads without a console error,
chooses for every set of conditions exactly the network Tarvel_network writes (network.csv
and the date lists, byte for byte), redraws the baselines relative to a new reference as
the table's rows give them, adds and removes pairs by clicks, brings a view back from its
URL, shows markup of the tables as text and runs none of it, and says so when it cannot
load a table. Run by run_browser_tests.py (TARVEL_PLOT, TARVEL_NETWORK, SOURCE_DIR)."""

import base64
import gzip
import json
import os
import shutil
import subprocess
import sys
import time
from urllib.parse import quote

import pytest

SOURCE = os.environ["SOURCE_DIR"]
PLOT = os.environ["TARVEL_PLOT"]
NETWORK = os.environ["TARVEL_NETWORK"]
sys.path.insert(0, os.path.join(SOURCE, "explorer"))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import explorer_tables  # noqa: E402
import page_browser  # noqa: E402

SAMPLE = os.path.join(SOURCE, "tests/golden/expected/sample")


@pytest.fixture(scope="module")
def browser():
    b = page_browser.Browser()
    yield b
    b.close()


@pytest.fixture(scope="module")
def tables(tmp_path_factory):
    """name -> (directory, result file, detail file or None, page)"""
    root = tmp_path_factory.mktemp("tables")
    out = {}

    def page(name, result, detail=None):
        d = root / name
        d.mkdir()
        shutil.copy(result, d / "result.txt")
        args = [PLOT, "--html", "page.html", "result.txt"]
        if detail:
            shutil.copy(detail, d / "detail.csv")
            args[1:1] = ["--detail", "detail.csv"]
        run = subprocess.run(args, cwd=d, capture_output=True, text=True)
        assert run.returncode == 0, run.stdout
        out[name] = (d, d / "result.txt", d / "detail.csv" if detail else None, d / "page.html")

    page("101", os.path.join(SAMPLE, "result_101.txt"), os.path.join(SAMPLE, "detail_101.csv"))
    page("auto", os.path.join(SAMPLE, "result.txt"))
    result, detail = explorer_tables.tables(20, 12)
    (root / "syn.txt").write_text(result)
    (root / "syn.csv").write_text(detail)
    page("syn", root / "syn.txt", root / "syn.csv")
    return out


def program_network(table, args, tmp):
    """network.csv and the date lists Tarvel_network writes for the arguments."""
    d, result, detail, _ = table
    out = tmp / "net"
    shutil.rmtree(out, ignore_errors=True)
    cmd = [NETWORK] + args + ["--out", str(out), str(result)]
    if detail:
        cmd[1:1] = ["--detail", str(detail)]
    run = subprocess.run(cmd, capture_output=True, text=True)
    assert run.returncode == 0, run.stdout
    lists = {f[:-len("_network.txt")]: (out / f).read_bytes().decode("latin-1")
             for f in os.listdir(out) if f.endswith("_network.txt")}
    return (out / "network.csv").read_bytes().decode("latin-1"), lists


def fragment(args, track=None, ref=None):
    """The page's URL fragment for Tarvel_network's arguments."""
    parts = [] if track is None else ["track=" + quote(track, safe="")]
    if ref is not None:
        parts.append("ref=" + quote(ref, safe=""))
    i = 0
    while i < len(args):
        name = args[i][2:]
        if name in ("connect", "delaunay", "spanning-tree"):
            parts.append(name + "=1")
            i += 1
        else:
            parts.append(name + "=" + quote(args[i + 1], safe=""))
            i += 2
    return "#" + "&".join(parts)


def open_page(browser, page, frag=""):
    browser.driver.get("about:blank")
    loaded = browser.open(str(page), frag)
    assert "error" not in loaded, loaded
    assert browser.js("return document.getElementById('status').dataset.state") == "ready"
    return loaded


def set_fragment(browser, frag):
    browser.js("window.tarvelLastChange = null; location.hash = arguments[0];", frag)
    end = time.monotonic() + 60
    while not browser.js("return window.tarvelLastChange"):
        assert time.monotonic() < end
        time.sleep(0.02)
    return browser.js("return window.tarvelLastChange")


def severe(browser):
    return [m for level, m in browser.console() if level == "SEVERE"]


def rows_of(result_path):
    """(master id, slave id, Bperp) of every row of a result table, read here."""
    rows = []
    with open(result_path, encoding="latin-1") as f:
        next(f)
        for line in f:
            if line.strip():
                fields = [x.strip() for x in line.split(",")]
                rows.append((fields[8], fields[19], float(fields[7])))
    return rows


def test_sample_loads_without_console_errors(browser, tables):
    open_page(browser, tables["101"][3])
    view = browser.js("return window.tarvelView()")
    assert view["track"] == "track_101_A_600"
    assert view["chosen"] == 36 and view["components"] == 1
    assert browser.js("return document.getElementById('main').hidden") is False
    assert severe(browser) == []


CONDITIONS = [
    ("101", []),
    ("101", ["--min-coherence", "0.6", "--max-bperp", "1000", "--connect"]),
    ("101", ["--max-ratio", "0.05", "--nearest", "2"]),
    ("101", ["--coherence-model", "0.9,0.3,100", "--min-coherence", "0.5", "--max-days", "200"]),
    ("101", ["--max-days", "60", "--bridges", "40"]),
    ("auto", ["--max-days", "110", "--max-bperp", "600", "--bridges", "30", "--connect"]),
    ("auto", ["--nearest", "2", "--season", "1101-0331"]),
    ("auto", ["--season", "0301-0630", "--season", "1001-1130", "--connect"]),
    ("auto", ["--nearest", "1", "--max-days", "50"]),
    ("syn", ["--max-days", "36", "--bridges", "10", "--min-coherence", "0.3"]),
    # The network designs, and scenes and pairs left out or always taken.
    ("101", ["--sequential", "2"]),
    ("101", ["--star", "20150805", "--max-bperp", "2000"]),
    ("101", ["--delaunay"]),
    ("101", ["--spanning-tree"]),
    ("101", ["--sequential", "1", "--exclude-scenes", "20150615", "--include-pairs", "20150113_20160225"]),
    ("auto", ["--hierarchy", "120:800,400:300", "--connect"]),
    ("auto", ["--delaunay", "--spanning-tree", "--max-days", "400"]),
]


def test_network_is_the_programs(browser, tables, tmp_path):
    """For each set of conditions the page exports exactly Tarvel_network's files."""
    current = None
    for name, args in CONDITIONS:
        if current != name:
            open_page(browser, tables[name][3])
            current = name
        change = set_fragment(browser, fragment(args))
        assert change["ok"], (args, browser.js("return window.tarvelView().problem"))
        csv, lists = program_network(tables[name], args, tmp_path)
        assert browser.js("return window.tarvelNetworkCsv()") == csv, args
        for track, text in lists.items():
            assert browser.js("return window.tarvelNetworkDates(arguments[0])", track) == text, (args, track)
        # The count shown is the program's for the track shown.
        shown = browser.js("return window.tarvelView()")
        track_rows = [line for line in csv.splitlines()[1:] if (",%s," % shown["track"]) in line]
        assert len({frozenset(line.split(",")[8:20:11]) for line in track_rows}) == shown["chosen"], args
        # and the page draws and lists each of them as chosen, whatever chose it.
        assert len([p for p in shown["pairs"] if p["state"] != "removed"]) == shown["chosen"], args
    assert severe(browser) == []


def test_controls_and_bad_values(browser, tables, tmp_path):
    """Typing a condition chooses anew and keeps it in the URL; a bad value is said, as
    Tarvel_network says it, and changes nothing."""
    from selenium.webdriver.common.by import By
    open_page(browser, tables["101"][3])
    field = browser.driver.find_element(By.ID, "max-days")
    field.send_keys("120")
    assert "max-days=120" in browser.driver.current_url
    csv, _ = program_network(tables["101"], ["--max-days", "120"], tmp_path)
    assert browser.js("return window.tarvelNetworkCsv()") == csv
    browser.driver.find_element(By.ID, "nearest").send_keys("0")
    assert browser.js("return window.tarvelView().problem") == \
        "ERROR : invalid value '0' for --nearest (a whole number of at least 1 expected)"
    browser.driver.find_element(By.ID, "nearest").clear()
    browser.driver.find_element(By.ID, "nearest").send_keys("2")
    assert browser.js("return window.tarvelView().problem") == ""
    csv, _ = program_network(tables["101"], ["--max-days", "120", "--nearest", "2"], tmp_path)
    assert browser.js("return window.tarvelNetworkCsv()") == csv


def click_scene(browser, scene_id):
    from selenium.webdriver.common.action_chains import ActionChains
    p = browser.js("return window.tarvelScenePoint(arguments[0])", scene_id)
    chain = ActionChains(browser.driver)
    chain.w3c_actions.pointer_action.move_to_location(int(round(p["x"])), int(round(p["y"]))).click()
    chain.perform()


def test_reference_redraws_baselines(browser, tables):
    """After "set as reference" on a scene, each scene sits at minus the Bperp of the
    table's row from the reference to it (the synthetic rows are consistent)."""
    from selenium.webdriver.common.by import By
    d, result, _, page = tables["syn"]
    open_page(browser, page)
    rows = rows_of(result)
    ref = "SYN10106000007"
    click_scene(browser, ref)
    assert ref in browser.driver.find_element(By.ID, "scene-text").text
    browser.driver.find_element(By.ID, "set-reference").click()
    view = browser.js("return window.tarvelView()")
    assert view["reference"] == ref
    assert "ref=" + ref in browser.driver.current_url
    at = {s["id"]: s["bperp"] for s in view["scenes"]}
    checked = 0
    for master, slave, bperp in rows:
        if master == ref:
            assert at[slave] == pytest.approx(-bperp, abs=0.006), slave
            checked += 1
        elif slave == ref:
            assert at[master] == pytest.approx(bperp, abs=0.006), master
            checked += 1
    assert checked == 19 and at[ref] == 0


def pair_point(browser, a, b):
    pa = browser.js("return window.tarvelScenePoint(arguments[0])", a)
    pb = browser.js("return window.tarvelScenePoint(arguments[0])", b)
    return (pa["x"] + pb["x"]) / 2, (pa["y"] + pb["y"]) / 2


def clear_pair(browser, rows, a, b):
    """True when the middle of pair a-b is far from every scene and other pair."""
    pts = {s: browser.js("return window.tarvelScenePoint(arguments[0])", s) for s in {r[0] for r in rows} | {r[1] for r in rows}}
    x, y = pair_point(browser, a, b)
    if any((p["x"] - x) ** 2 + (p["y"] - y) ** 2 < 11 ** 2 for p in pts.values()):
        return False
    for m, s, _ in rows:
        if {m, s} == {a, b}:
            continue
        ax, ay, bx, by = pts[m]["x"], pts[m]["y"], pts[s]["x"], pts[s]["y"]
        vx, vy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        if (ax + t * vx - x) ** 2 + (ay + t * vy - y) ** 2 < 3 ** 2:
            return False
    return True


def click_pair(browser, a, b):
    from selenium.webdriver.common.action_chains import ActionChains
    x, y = pair_point(browser, a, b)
    chain = ActionChains(browser.driver)
    chain.w3c_actions.pointer_action.move_to_location(int(round(x)), int(round(y))).click()
    chain.perform()


def test_click_adds_and_removes_pairs(browser, tables, tmp_path):
    d, result, _, page = tables["syn"]
    args = ["--max-days", "24"]
    open_page(browser, page, fragment(args))
    rows = rows_of(result)
    csv, _ = program_network(tables["syn"], args, tmp_path)
    chosen = {tuple(sorted(p["scenes"])) for p in browser.js("return window.tarvelView()")["pairs"]}
    removable = [r for r in rows if tuple(sorted(r[:2])) in chosen and clear_pair(browser, rows, r[0], r[1])]
    addable = [r for r in rows if tuple(sorted(r[:2])) not in chosen and clear_pair(browser, rows, r[0], r[1])]
    assert removable and addable
    (ra, rb, _), (aa, ab, _) = removable[0], addable[0]

    def state(a, b):
        for p in browser.js("return window.tarvelView()")["pairs"]:
            if set(p["scenes"]) == {a, b}:
                return p["state"]
        return ""

    def lines_with(text, a, b):
        return [line for line in text.splitlines() if line.split(",")[8] in (a, b) and line.split(",")[19] in (a, b)]

    click_pair(browser, ra, rb)
    assert state(ra, rb) == "removed"
    after = browser.js("return window.tarvelNetworkCsv()")
    assert lines_with(after, ra, rb) == []
    assert [line for line in csv.splitlines() if line not in lines_with(csv, ra, rb)] == after.splitlines()
    assert "remove=" in browser.driver.current_url

    click_pair(browser, aa, ab)
    assert state(aa, ab) == "hand"
    added = lines_with(browser.js("return window.tarvelNetworkCsv()"), aa, ab)
    assert len(added) == 1 and added[0].split(",")[-2:] == ["hand", "0"]

    click_pair(browser, ra, rb)
    click_pair(browser, aa, ab)
    assert state(ra, rb) == "chosen" and state(aa, ab) == ""
    assert browser.js("return window.tarvelNetworkCsv()") == csv
    assert severe(browser) == []


def test_url_brings_the_view_back(browser, tables):
    d, result, _, page = tables["syn"]
    args = ["--max-days", "30", "--season", "0101-0401", "--connect", "--min-coherence", "0.2"]
    frag = fragment(args, track="track_101_A_600", ref="SYN10106000004")
    frag += "&add=SYN10106000001,SYN10106000009&remove=SYN10106000012,SYN10106000011"
    open_page(browser, page, frag)
    first = browser.js("return window.tarvelView()")
    csv = browser.js("return window.tarvelNetworkCsv()")
    url = browser.driver.current_url
    assert first["reference"] == "SYN10106000004"
    states = {tuple(sorted(p["scenes"])): p["state"] for p in first["pairs"]}
    assert states[("SYN10106000001", "SYN10106000009")] == "hand"
    assert states[("SYN10106000011", "SYN10106000012")] == "removed"
    browser.driver.get("about:blank")
    browser.driver.get(url)
    browser.wait_loaded()
    assert browser.js("return window.tarvelView()") == first
    assert browser.js("return window.tarvelNetworkCsv()") == csv
    assert browser.js("return document.getElementById('max-days').value") == "30"
    assert browser.js("return document.getElementById('connect').checked") is True


def test_markup_in_the_tables_is_text(browser, tmp_path):
    hostile = {
        "ODLA211310680": "<img src=x onerror=window.pwned=1>",
        "ODLA216910680": "</script><script>window.pwned=2</script>",
        "ODLA205710680": "q\"'</svg>&amp;",
    }
    text = open(os.path.join(SOURCE, "tests/plot/data/sample_result.txt"), encoding="latin-1").read()
    for old, new in hostile.items():
        text = text.replace(old, new)
    (tmp_path / "result.txt").write_text(text, encoding="latin-1")
    run = subprocess.run([PLOT, "--html", "page.html", "result.txt"], cwd=tmp_path, capture_output=True, text=True)
    assert run.returncode == 0, run.stdout
    raw = (tmp_path / "page.html").read_bytes()
    for new in hostile.values():
        assert new.encode() not in raw
    open_page(browser, tmp_path / "page.html")
    assert browser.js("return window.pwned === undefined")
    ids = {s["id"] for s in browser.js("return window.tarvelView()")["scenes"]}
    assert set(hostile.values()) <= ids
    listed = browser.js("return document.getElementById('pair-table').textContent")
    for new in hostile.values():
        assert new in listed
    assert browser.js("return document.querySelectorAll('img, #pair-table script').length") == 0
    assert severe(browser) == []


def spoil(page, how):
    """The page with its result table spoilt after writing: the tables' block read, the
    result changed, the block written back."""
    start = page.index(b'<script type="application/json" id="tarvel-tables">')
    start = page.index(b">", start) + 1
    end = page.index(b"</script>", start)
    block = json.loads(page[start:end])
    packed = block["result"]
    if how == "not a table":
        block["result"] = base64.b64encode(gzip.compress(b"not a table\n" + gzip.decompress(base64.b64decode(packed)))).decode()
    elif how == "cut":
        block["result"] = packed[: len(packed) // 2 // 4 * 4]
    else:
        block["result"] = "*** not base64 ***"
    return page[:start] + json.dumps(block).encode() + page[end:]


@pytest.mark.parametrize("how, said", [
    ("not a table", "not a result table"),
    ("cut", "the page's tables are cut or spoilt"),
    ("not base64", "the page's tables are cut or spoilt"),
])
def test_a_table_it_cannot_read_is_said(browser, tables, tmp_path, how, said):
    """A page whose tables do not read (spoilt after writing) says why and shows no
    half-loaded view."""
    (tmp_path / "spoilt.html").write_bytes(spoil(tables["101"][3].read_bytes(), how))
    browser.driver.get("about:blank")
    loaded = browser.open(str(tmp_path / "spoilt.html"))
    assert "error" in loaded
    assert browser.js("return document.getElementById('status').dataset.state") == "error"
    assert said in browser.js("return document.getElementById('status').textContent")
    assert browser.js("return document.getElementById('main').hidden") is True
