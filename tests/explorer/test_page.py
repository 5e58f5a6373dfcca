"""The page explorer's page in a headless chromium: it loads without a console error,
chooses for every set of conditions exactly the network Tarvel_network writes (network.csv
and the date lists, byte for byte), refuses what the program refuses over the whole table
with the program's line, shown where the eye is, keeping the last network usable, redraws
the baselines relative to a new reference as the table's rows give them, adds and removes
pairs by clicks, brings a view back from its URL, shows markup of the tables as text and
runs none of it, shows every text as UTF-8, and says so when it cannot load a table; on a
real stack of 75 ALOS-2 scenes (examples/stack) it says how to begin, ticks dates on months
or years, leaves the chart unpainted by a wide critical band, draws yearly bridges apart,
and fits the chart and the pair list to 1100 and 1500 pixels. Run by run_browser_tests.py
(TARVEL_PLOT, TARVEL_NETWORK, SOURCE_DIR; TARVEL, TARVEL_CORE and TARVEL_IMPORT for the
stack)."""

import base64
import gzip
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import time
from urllib.parse import quote

import pytest

SOURCE = os.environ["SOURCE_DIR"]
PLOT = os.environ["TARVEL_PLOT"]
NETWORK = os.environ["TARVEL_NETWORK"]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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
    # Values a shell reads only quoted, in the command line shown.
    ("auto", ["--exclude-scenes", "ON1010600150113, ON1022900150118", "--max-days", "100"]),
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
        # The command line shown, read as a shell reads it, runs Tarvel_network to the same network.
        words = shlex.split(browser.js("return document.getElementById('command').textContent"))
        assert words[0] == "Tarvel_network", words
        if tables[name][2]:
            assert words[-2:] == ["--detail", "DETAIL"], words
            words = words[:-2]
        assert program_network(tables[name], words[1:], tmp_path) == (csv, lists), words
        # The count shown is the program's for the track shown.
        shown = browser.js("return window.tarvelView()")
        assert shown["problem"] == "" and shown["refused"] is None, args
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


def hover(browser, x, y):
    from selenium.webdriver.common.action_chains import ActionChains
    chain = ActionChains(browser.driver)
    chain.w3c_actions.pointer_action.move_to_location(int(round(x)), int(round(y)))
    chain.perform()
    return browser.js("const t = document.getElementById('tip'); return t.hidden ? '' : t.textContent")


def test_pair_tip_gives_the_tables_figures(browser, tables, tmp_path):
    """Hovering a pair shows its row number, days, Bperp and its figures as the detail
    table gives them; with a coherence model, the coherence Tarvel_network models."""
    d, result, detail, page = tables["syn"]
    rows = rows_of(result)
    figures = {}
    with open(detail) as f:
        next(f)
        for line in f:
            cells = line.rstrip("\n").split(",")
            figures[int(cells[0])] = {"hoa": cells[11], "ratio": cells[13], "coherence": cells[14]}
    model = ["--coherence-model", "0.9,0.3,100"]
    for args in ([], model):
        open_page(browser, page, fragment(["--max-days", "24"] + args))
        m, sl, _ = next(r for r in rows if clear_pair(browser, rows, r[0], r[1]))
        x, y = pair_point(browser, m, sl)
        tip = hover(browser, x, y)
        no = int(re.search(r"\(row (\d+)\)", tip).group(1))
        f = figures[no]
        assert "height of ambiguity " + (f["hoa"] + " m" if f["hoa"] else "–") in tip, tip
        assert "Bperp/Bc " + "%.4f" % float(f["ratio"]) in tip, tip
        if not args:
            assert "modelled coherence " + "%.2f" % float(f["coherence"]) in tip, tip
        else:
            csv, _ = program_network(tables["syn"], ["--max-days", "1000"] + args, tmp_path)
            line = next(l for l in csv.splitlines()[1:] if l.split(",")[0] == str(no))
            header = csv.splitlines()[0].split(",")
            assert "modelled coherence " + "%.2f" % float(line.split(",")[header.index("Coherence")]) in tip, tip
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


def program_refusal(table, args):
    """Tarvel_network's status and output for the arguments, run beside the table as the
    page names it (its file name)."""
    d, result, detail, _ = table
    cmd = [NETWORK] + args + ["--out", "net", result.name]
    if detail:
        cmd[1:1] = ["--detail", detail.name]
    run = subprocess.run(cmd, cwd=d, capture_output=True)
    assert not (d / "net").exists() or run.returncode == 0
    shutil.rmtree(d / "net", ignore_errors=True)
    return run.returncode, run.stdout.decode("utf-8")


def in_sight(browser, element_id):
    """True when the element is shown and its top is within the window."""
    return browser.js("const e = document.getElementById(arguments[0]); const r = e.getBoundingClientRect();"
                      "return !e.hidden && r.height > 0 && r.top >= 0 && r.top < window.innerHeight", element_id)


# Refused by the program over the whole table, whatever track the page shows: the page
# says the program's line, at the control it refuses. (page, arguments, control)
REFUSED = [
    ("101", ["--max-days", "120", "--star", "NO_SUCH_SCENE"], "star"),
    ("auto", ["--exclude-scenes", "ON1010600150113, NOSUCH"], "exclude-scenes"),
    ("auto", ["--include-pairs", "20150113_20150114"], "include-pairs"),
    # Scenes of two tracks, each of a date some track holds.
    ("auto", ["--exclude-pairs", "ON1010600150113:ON1010610150113"], "exclude-pairs"),
    ("auto", ["--star", "19990101", "--nearest", "2"], "star"),
    ("syn", ["--delaunay", "--include-pairs", "SYN10106000001:NOSUCH"], "include-pairs"),
    # A value the option reader refuses, from a link.
    ("101", ["--max-days", "120", "--nearest", "0"], "nearest"),
]
# Taken by the program although the track shown lacks what they name (another track
# holds it): the page takes them too.
TAKEN = [
    ("auto", "track_101_A_600", ["--star", "ON1020600150118", "--max-bperp", "2000"]),
    ("auto", "track_101_A_600", ["--exclude-scenes", "ON1022900150118", "--max-days", "60"]),
    ("auto", "track_101_A_600", ["--include-pairs", "ON1022900150118:ON1022900150310", "--max-days", "0"]),
]


def test_refusals_are_the_programs_over_the_whole_table(browser, tables, tmp_path):
    """The page refuses exactly what Tarvel_network refuses, with its line, checking the
    whole table (not the track shown); the refusal is in sight beside the summary and at
    its control, the view and the downloads say why, and nothing ends in a console error."""
    from selenium.webdriver.common.by import By
    browser.console()
    for name, args, control in REFUSED:
        status, out = program_refusal(tables[name], args)
        assert status == 1 and out.startswith("ERROR : ") and out.count("\n") == 1, (args, out)
        open_page(browser, tables[name][3], fragment(args))
        view = browser.js("return window.tarvelView()")
        assert view["problem"] == out.strip(), args
        assert in_sight(browser, "refusal") and in_sight(browser, "summary"), args
        assert browser.driver.find_element(By.ID, "refusal-line").text == out.strip()
        assert view["refused"] == control, args
        assert browser.js("return document.getElementById(arguments[0]).getAttribute('aria-invalid')", control) == "true"
        assert view["chosen"] == 0 and view["pairs"] == []
        assert "No network chosen" in browser.js("return document.getElementById('summary').textContent")
        # For scripts an Error with the line; the buttons say on the page why no file.
        assert browser.js("try { window.tarvelNetworkCsv(); return null; } catch (e) { return e.message; }") == out.strip()
        browser.driver.find_element(By.ID, "download-csv").click()
        browser.driver.find_element(By.ID, "download-dates").click()
        notice = browser.js("return window.tarvelView().notice")
        assert "is not saved: " + out.strip() in notice, notice
        assert severe(browser) == [], args
    for name, track, args in TAKEN:
        status, _ = program_refusal(tables[name], args)
        assert status == 0, args
        open_page(browser, tables[name][3], fragment(args, track=track))
        view = browser.js("return window.tarvelView()")
        assert view["problem"] == "" and view["track"] == track, args
        csv, lists = program_network(tables[name], args, tmp_path)
        assert browser.js("return window.tarvelNetworkCsv()") == csv, args


def test_the_last_good_network_stays(browser, tables, tmp_path):
    """A refused change keeps the network chosen before drawn, listed and in the view,
    and says for which conditions; mending it chooses anew."""
    browser.console()
    from selenium.webdriver.common.by import By
    open_page(browser, tables["101"][3], fragment(["--max-days", "120"]))
    before = browser.js("return window.tarvelView()")
    assert before["chosen"] > 0
    star = browser.driver.find_element(By.ID, "star")
    star.send_keys("NO_SUCH_SCENE")
    after = browser.js("return window.tarvelView()")
    assert after["problem"] == "ERROR : no track of 'result.txt' holds the reference scene or date 'NO_SUCH_SCENE'"
    assert after["pairs"] == before["pairs"] and after["chosen"] == before["chosen"]
    note = browser.driver.find_element(By.ID, "refusal-note").text
    assert "the last network chosen, for Tarvel_network --max-days 120 --detail DETAIL" in note, note
    assert browser.js("return document.querySelectorAll('#pair-table tbody tr:not(.spacer)').length") == before["chosen"]
    star.clear()
    star.send_keys("20150805")
    mended = browser.js("return window.tarvelView()")
    assert mended["problem"] == "" and not browser.js("return document.getElementById('star').hasAttribute('aria-invalid')")
    csv, _ = program_network(tables["101"], ["--max-days", "120", "--star", "20150805"], tmp_path)
    assert browser.js("return window.tarvelNetworkCsv()") == csv
    assert severe(browser) == []


def test_figure_conditions_dropped_are_said(browser, tables):
    """A link with figure conditions on a page without a detail table says they are
    dropped and why; the command and the URL leave them out."""
    open_page(browser, tables["auto"][3], "#max-days=100&min-coherence=0.6&max-ratio=0.5")
    notice = browser.js("return window.tarvelView().notice")
    assert "no detail table" in notice and "min-coherence=0.6" in notice and "max-ratio=0.5" in notice, notice
    assert in_sight(browser, "notice")
    command = browser.js("return document.getElementById('command').textContent")
    assert command == "Tarvel_network --max-days 100"
    assert "coherence" not in browser.driver.current_url and "ratio" not in browser.driver.current_url


def test_texts_are_shown_as_utf8_and_counted_in_words(browser, tmp_path):
    """The table's file name in UTF-8 reads the same in the header and the status line; a
    typed text is sent as its UTF-8 and the refusal naming it reads as the program's; one
    of a thing is singular."""
    from selenium.webdriver.common.by import By
    browser.console()
    name = "résumé_57.txt"
    shutil.copy(os.path.join(SOURCE, "tests/plot/data/sample_result.txt"), tmp_path / name)
    run = subprocess.run([PLOT, "--html", "page.html", name], cwd=tmp_path, capture_output=True)
    assert run.returncode == 0, run.stdout
    open_page(browser, tmp_path / "page.html", "#track=track_57_A_680")
    assert browser.js("return document.getElementById('title').textContent") == name
    status = browser.js("return document.getElementById('status').textContent")
    assert status.startswith("8 pairs of 2 tracks read from " + name + ", shown in "), status
    browser.driver.find_element(By.ID, "star").send_keys("Ré")
    prog = subprocess.run([NETWORK, "--star", "Ré", "--out", "net", name], cwd=tmp_path, capture_output=True)
    assert prog.returncode == 1
    assert browser.js("return window.tarvelView().problem") == prog.stdout.decode("utf-8").strip()
    assert "star=R%C3%A9" in browser.driver.current_url
    browser.driver.find_element(By.ID, "star").clear()
    browser.driver.find_element(By.ID, "star").send_keys("ODLA205710680")
    summary = browser.js("return document.getElementById('summary').textContent")
    assert summary.startswith("3 of 6 pairs chosen, 1 component — 4 scenes, chosen in "), summary
    assert browser.js("return document.getElementById('track-counts').textContent") == "4 scenes, 6 pairs (of 2 tracks)"
    assert severe(browser) == []


# ---- The real stack: 75 ALOS-2 scenes of path 161, frame 3150 (2 775 pairs) ----

@pytest.fixture(scope="module")
def stack(tmp_path_factory):
    """The stack's page with its detail table: the records imported, class ALL searched,
    the page written. (directory, result file, detail file, page)"""
    if not os.environ.get("TARVEL_IMPORT"):
        pytest.skip("built without the archive importer (simdjson): the stack's records cannot be read")
    d = tmp_path_factory.mktemp("stack")
    (d / "lib").mkdir()
    (d / "inventry").mkdir()
    os.symlink(os.environ["TARVEL_CORE"], d / "lib" / "Tarvel_core")
    for f in ("ondrel_table.dat", "sensor_table.dat"):
        shutil.copy(os.path.join(SOURCE, "data", f), d / "lib" / f)
    records = os.path.join(SOURCE, "examples/stack/alos2_p161_f3150_stack.json")
    run = subprocess.run([os.environ["TARVEL_IMPORT"], records], cwd=d, capture_output=True, text=True)
    assert run.returncode == 0, run.stdout
    (d / "stack.txt").write_text("Com_Class = ALL\nRSP = 161\nCenter_Fram = 3150\nOpr_Mode = WD1\nTBL_No = 100\n"
                                 "A/D = D\nOut_File = ./result.txt\nOut_Detail = ./detail.csv\n")
    run = subprocess.run([os.environ["TARVEL"], "stack.txt"], cwd=d, capture_output=True, text=True)
    assert run.returncode == 0, run.stdout[-2000:]
    run = subprocess.run([PLOT, "--detail", "detail.csv", "--html", "page.html", "result.txt"], cwd=d,
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stdout
    return d, d / "result.txt", d / "detail.csv", d / "page.html"


def test_stack_says_how_to_begin(browser, stack, tmp_path):
    """With no condition the 2 775 pairs are one blot: the page says how to begin, and a
    start it offers chooses what Tarvel_network chooses."""
    browser.console()
    from selenium.webdriver.common.by import By
    open_page(browser, stack[3])
    view = browser.js("return window.tarvelView()")
    assert view["chosen"] == 2775 and len(view["scenes"]) == 75
    assert "2775 pairs" in view["hint"] and in_sight(browser, "hint")
    next(b for b in browser.driver.find_elements(By.CSS_SELECTOR, "#hint-buttons button")
         if b.text.startswith("Sequential")).click()
    view = browser.js("return window.tarvelView()")
    assert view["hint"] == "" and "sequential=3" in browser.driver.current_url
    csv, _ = program_network(stack, ["--sequential", "3"], tmp_path)
    assert browser.js("return window.tarvelNetworkCsv()") == csv
    assert severe(browser) == []


def test_stack_chart_reads(browser, stack, tmp_path):
    """Date ticks on the first of months or years; the critical baseline (some 6.9 km,
    beyond the scenes) leaves the chart white; yearly bridges drawn apart from the others."""
    browser.console()
    args = ["--sequential", "3", "--max-days", "400", "--bridges", "30"]
    open_page(browser, stack[3], fragment(args))
    view = browser.js("return window.tarvelView()")
    assert view["dates"] and all(re.fullmatch(r"\d{4}(-\d{2})?", d) for d in view["dates"]), view["dates"]
    assert view["band"] == "beyond"
    legend = browser.js("return document.getElementById('band-text').textContent")
    assert re.fullmatch(r"critical baseline \u00b1\d[\d\u202f]* m \(beyond the chart\)", legend), legend
    # The plot area's pixels: most are left unpainted (the chart's white shows through).
    white = browser.js("""
        const c = document.getElementById('chart'), k = window.devicePixelRatio || 1;
        const d = c.getContext('2d').getImageData(72 * k, 18 * k, c.width - 90 * k, c.height - 60 * k).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i + 3] === 0) ++n;
        return n / (d.length / 4);""")
    assert white > 0.5, white
    states = {p["state"] for p in view["pairs"] if "bridge" in p["reason"]}
    assert states == {"bridge"}
    assert {p["state"] for p in view["pairs"] if "bridge" not in p["reason"]} == {"chosen"}
    csv, _ = program_network(stack, args, tmp_path)
    assert browser.js("return window.tarvelNetworkCsv()") == csv
    assert severe(browser) == []


@pytest.mark.parametrize("width", [1100, 1500])
def test_stack_fits_the_screen(browser, stack, width):
    """At 1100 and 1500 pixels the page scrolls not sideways, and each row of the pair
    list shows its ids, its whole reason and its button."""
    args = ["--sequential", "3", "--delaunay", "--spanning-tree", "--max-days", "400", "--bridges", "30"]
    browser.driver.set_window_size(width, 900)
    try:
        open_page(browser, stack[3], fragment(args))
        assert browser.js("return window.innerWidth") == width
        assert browser.js("return document.documentElement.scrollWidth <= document.documentElement.clientWidth")
        browser.js("document.getElementById('pairs').scrollIntoView()")
        rows = browser.js("""
            const out = [];
            for (const tr of document.querySelectorAll('#pair-table tbody tr:not(.spacer)')) {
              const [scenes, days, bperp, reason, button] = tr.cells;
              const b = button.querySelector('button').getBoundingClientRect();
              out.push({scenes: scenes.scrollWidth <= scenes.clientWidth, text: scenes.textContent,
                        reason: reason.scrollWidth <= reason.clientWidth && reason.scrollHeight <= reason.clientHeight,
                        why: reason.textContent,
                        button: b.width > 0 && b.right <= window.innerWidth && b.left >= tr.getBoundingClientRect().left});
            }
            return out;""")
        assert len(rows) > 20
        long_reasons = [r for r in rows if r["why"].count(";") >= 2]
        assert long_reasons, "no pair chosen by three reasons"
        for r in rows:
            assert r["scenes"] and r["reason"] and r["button"], r
    finally:
        browser.driver.set_window_size(1500, 900)
