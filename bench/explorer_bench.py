#!/usr/bin/env python3
"""Page explorer benchmark: synthetic tracks of N scenes 12 days apart with every pair of
them (N = 800: 319 600 rows, tools/explorer_tables.py), written as a page by Tarvel_plot
--html and opened in Debian's headless chromium (tests/explorer/page_browser.py).
Measures the page's size, its load (from navigation until the first network is drawn,
and its steps, window.tarvelTiming), a series of changes of the conditions (the choice
in the module alone, and until the next frame is painted: choice, drawing, list, URL)
and a series of designs and lists set and cleared (until painted), the network.csv
export (the download button, from the click until the file is handed
to the browser: the first one after the load, then one of every pair and one of a
network of some pairs), and the module's memory after the load and at the end.

    /usr/bin/python3 bench/explorer_bench.py [--plot build/plot/Tarvel_plot] [--repeat N]
                                             [--profile load|change|export] [scenes ...]

--repeat opens each page N times, each in a fresh browser (medians and maxima over all
of them). --profile prints, for one phase of the first opening, where the page's time
goes: a sampling profile (Chrome DevTools Protocol, 100 µs) as self time per function,
the module's functions named when the page is built with -DTARVEL_EXPLORER_PROFILING=ON.
The machine's load (uptime) is printed before and after every size. Prints Markdown
tables. Needs tools/ensure_deps.sh browser (chromium, chromium-driver, python3-selenium)
and a build with the page (emscripten).
"""

import argparse
import collections
import os
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "explorer"))
sys.path.insert(0, os.path.join(root, "tools"))
import explorer_tables  # noqa: E402
import page_browser  # noqa: E402

# One change of a control each: (control id, value); they run in this order.
CHANGES = [
    ("max-days", "48"), ("max-bperp", "800"), ("max-days", "120"), ("nearest", "3"), ("connect", True),
    ("min-coherence", "0.4"), ("bridges", "20"), ("season", "0401-1031"), ("max-ratio", "0.05"),
    ("coherence-model", "0.9,0.3,100"), ("nearest", ""), ("max-days", ""), ("max-bperp", ""),
    ("season", ""), ("connect", False), ("min-coherence", ""), ("bridges", ""), ("max-ratio", ""),
    ("coherence-model", ""),
]

# Designs and lists on a track of n scenes, each set and then cleared (the synthetic
# track's scenes are SYN1010600NNNN): measured apart from CHANGES, which earlier figures
# used.
def design_changes(n):
    scene = lambda i: f"SYN1010600{i:04d}"
    return [
        ("sequential", "3"), ("sequential", ""), ("star", scene(n // 2)), ("star", ""), ("delaunay", True),
        ("delaunay", False), ("spanning-tree", True), ("spanning-tree", False), ("hierarchy", "48:300,120:100"),
        ("hierarchy", ""), ("exclude-scenes", scene(5) + "," + scene(6)), ("exclude-scenes", ""),
        ("include-pairs", scene(1) + ":" + scene(n - 1)), ("include-pairs", ""),
    ]


# Sets a control as a user does (an input event) and answers, after the next painted
# frame, the time from the event to it and the module's own time for the choice.
CHANGE_SCRIPT = """
const [id, value, done] = arguments;
const el = document.getElementById(id);
const t0 = performance.now();
if (typeof value === 'boolean') { el.checked = value; el.dispatchEvent(new Event('change')); }
else { el.value = value; el.dispatchEvent(new Event('input')); }
const chosen = performance.now();
requestAnimationFrame(() => requestAnimationFrame(() =>
  done({ total: performance.now() - t0, handler: chosen - t0, module: window.tarvelLastChange.ms,
         ok: window.tarvelLastChange.ok })));
"""

# The download button of network.csv: the time from the click until the file is handed
# to the browser (the page makes its object URL), and its size.
EXPORT_SCRIPT = """
const made = URL.createObjectURL;
let bytes = null;
URL.createObjectURL = (blob) => { bytes = blob.size; return made.call(URL, blob); };
const t0 = performance.now();
document.getElementById('download-csv').click();
const ms = performance.now() - t0;
URL.createObjectURL = made;
return { ms: ms, bytes: bytes, notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent };
"""


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def mb(n):
    return f"{n / 2**20:.0f}"


def short_name(name):
    """A function's name without its template arguments and parameters."""
    out, depth = "", 0
    for c in name.replace("std::__2::", "std::"):
        depth += c == "<"
        if depth == 0 and c != ">":
            out += c
        depth -= c == ">" and depth > 0
    return out.split("(")[0] or name


class Profile:
    """A sampling profile of the page (Chrome DevTools Protocol), as self time per
    function."""

    def __init__(self, browser):
        self.driver = browser.driver
        self.driver.execute_cdp_cmd("Profiler.enable", {})
        self.driver.execute_cdp_cmd("Profiler.setSamplingInterval", {"interval": 100})
        self.driver.execute_cdp_cmd("Profiler.start", {})

    def report(self, title, top=25):
        profile = self.driver.execute_cdp_cmd("Profiler.stop", {})["profile"]
        nodes = {n["id"]: n for n in profile["nodes"]}
        self_us = collections.Counter()
        for node_id, delta in zip(profile["samples"], profile["timeDeltas"]):
            frame = nodes[node_id]["callFrame"]
            name = short_name(frame["functionName"]) if frame["functionName"] else "(anonymous)"
            url = frame.get("url", "")
            where = "wasm" if url.startswith("wasm") else os.path.basename(url.split("?")[0])[:20]
            self_us[f"{name} [{where}]" if where else name] += delta
        total = sum(self_us.values()) or 1
        print(f"\nProfile of {title}: {total / 1e6:.2f} s sampled\n")
        print("| function | self (ms) | share |")
        print("|---|---:|---:|")
        for name, us in self_us.most_common(top):
            print(f"| `{name.replace('|', '/')}` | {us / 1000:.0f} | {100 * us / total:.1f} % |")


def open_once(page, scenes, profile):
    """One opening of the page in a fresh browser: a dict of what was measured."""
    browser = page_browser.Browser(extra_args=("--enable-precise-memory-info",))
    out = {}
    try:
        browser.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "deny"})
        prof = None
        if profile == "load":
            # The profiler follows the tab within its process: open once, then time a reload.
            browser.open(page, timeout=600)
            prof = Profile(browser)
            browser.js("window.tarvelLoaded = null; location.reload()")
            t = time.monotonic()
            loaded = browser.wait_loaded(600)
        else:
            t = time.monotonic()
            loaded = browser.open(page, timeout=600)
        out["load"] = time.monotonic() - t
        if prof:
            prof.report("the load")
        if "error" in loaded:
            out["error"] = loaded["error"]
            return out
        timing = browser.js("return window.tarvelTiming")
        out["steps"] = {k: v for k, v in timing.items() if isinstance(v, (int, float))}
        out["memory_loaded"] = browser.js("return window.tarvelMemory ? window.tarvelMemory() : null")
        browser.driver.set_script_timeout(600)
        out["export_first"] = browser.js(EXPORT_SCRIPT)
        prof = Profile(browser) if profile == "change" else None
        out["module"], out["total"] = [], []
        for control, value in CHANGES:
            r = browser.driver.execute_async_script(CHANGE_SCRIPT, control, value)
            assert r["ok"], (control, value)
            out["module"].append(r["module"])
            out["total"].append(r["total"])
        out["design"] = []
        for control, value in design_changes(scenes):
            r = browser.driver.execute_async_script(CHANGE_SCRIPT, control, value)
            assert r["ok"], (control, value)
            out["design"].append(r["total"])
        if prof:
            prof.report("the changes")
        prof = Profile(browser) if profile == "export" else None
        out["export_all"] = browser.js(EXPORT_SCRIPT)
        browser.driver.execute_async_script(CHANGE_SCRIPT, "max-days", "48")
        out["export_some"] = browser.js(EXPORT_SCRIPT)
        if prof:
            prof.report("two exports")
        for key in ("export_first", "export_all", "export_some"):
            assert out[key]["bytes"], out[key]["notice"]
        out["memory_end"] = browser.js("return window.tarvelMemory ? window.tarvelMemory() : null")
    finally:
        browser.close()
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plot", default=os.path.join(root, "build/plot/Tarvel_plot"))
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--profile", choices=("load", "change", "export"))
    parser.add_argument("scenes", nargs="*", type=int, default=[200, 400, 800])
    opts = parser.parse_args()
    why = page_browser.missing()
    if why:
        sys.exit(why)
    work = tempfile.mkdtemp(prefix="tarvel-explorer-bench-")
    rows, steps, exports = [], [], []
    for n in opts.scenes:
        before = load_average()
        result, detail = explorer_tables.tables(n, 12)
        rpath, dpath = os.path.join(work, f"r{n}.txt"), os.path.join(work, f"d{n}.csv")
        with open(rpath, "w") as f:
            f.write(result)
        with open(dpath, "w") as f:
            f.write(detail)
        del result, detail
        page = os.path.join(work, f"page{n}.html")
        t = time.monotonic()
        run = subprocess.run([opts.plot, "--detail", dpath, "--html", page, rpath], capture_output=True, text=True)
        written = time.monotonic() - t
        if run.returncode != 0:
            rows.append(f"| {n} | | | refused: {run.stdout.strip()} | | | | | | |")
            continue
        runs = []
        for i in range(opts.repeat):
            runs.append(open_once(page, n, opts.profile if i == 0 else None))
            if "error" in runs[-1]:
                break
        size = os.path.getsize(page)
        os.remove(page)
        pairs = n * (n - 1) // 2
        if "error" in runs[-1]:
            rows.append(f"| {n} | {pairs} | | | failed: {runs[-1]['error']} | | | | | |")
            continue
        loads = [r["load"] for r in runs]
        module = [x for r in runs for x in r["module"]]
        total = [x for r in runs for x in r["total"]]
        design = [x for r in runs for x in r["design"]]
        memory = runs[0]["memory_loaded"]
        memory_end = max(r["memory_end"]["module"] for r in runs) if memory else None
        rows.append(
            f"| {n} | {pairs} | {size / 1e6:.0f} | {written:.1f} | "
            f"{statistics.median(loads):.1f} / {max(loads):.1f} | "
            f"{statistics.median(module):.0f} / {max(module):.0f} | {statistics.median(total):.0f} / {max(total):.0f} | "
            f"{statistics.median(design):.0f} / {max(design):.0f} | "
            + (f"{mb(memory['module'])} / {mb(memory_end)} | {mb(memory['script'] or 0)} |" if memory else "- | - |") + f" {before} → {load_average()} |")
        first = runs[0]["steps"]
        marks = sorted(first.items(), key=lambda kv: kv[1])
        steps.append(f"| {n} | " + ", ".join(f"{k} {v / 1000:.2f}" for k, v in marks) + " |")
        exports.append(
            f"| {n} | " + " | ".join(
                f"{statistics.median([r[key]['ms'] for r in runs]) / 1000:.2f} / "
                f"{max(r[key]['ms'] for r in runs) / 1000:.2f} ({runs[0][key]['bytes'] / 1e6:.0f} MB)"
                for key in ("export_first", "export_all", "export_some")) + " |")
    print(f"\n{opts.repeat} opening(s) of each page; load average before → after each size.\n")
    print("| scenes | pairs | page (MB) | write page (s) | load: median / max (s) | change, module: median / max (ms) "
          "| change until painted: median / max (ms) | designs and lists until painted: median / max (ms) "
          "| module memory: loaded / end (MiB) | script heap, loaded (MiB) | load average |")
    print("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    print("\n".join(rows))
    print("\nThe load's steps (s from navigation, first opening; window.tarvelTiming):\n")
    print("| scenes | steps |\n|---:|---|")
    print("\n".join(steps))
    print("\nnetwork.csv by its button, median / max (s), and its size: the first after the load (every pair), "
          "every pair again, --max-days 48:\n")
    print("| scenes | first | every pair | --max-days 48 |\n|---:|---:|---:|---:|")
    print("\n".join(exports))


if __name__ == "__main__":
    main()
