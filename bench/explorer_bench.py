#!/usr/bin/env python3
"""Page explorer benchmark: synthetic tracks of N scenes 12 days apart with every pair of
them (N = 800: 319 600 rows, tools/explorer_tables.py), written as a page by Tarvel_plot
--html and opened in Debian's headless chromium (explorer/page_browser.py). Measures the
page's size, its load (from navigation until the first network is drawn) and, for a
series of changes of the conditions, the time each change takes: the choice in the
module alone, and until the next frame is painted (choice, drawing, list, URL).

    /usr/bin/python3 bench/explorer_bench.py [--plot build/plot/Tarvel_plot] [scenes ...]

Prints a Markdown table. Needs tools/ensure_deps.sh browser (chromium, chromium-driver,
python3-selenium) and a build with the page (emscripten).
"""

import argparse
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--plot", default=os.path.join(root, "build/plot/Tarvel_plot"))
    parser.add_argument("scenes", nargs="*", type=int, default=[200, 400, 800])
    opts = parser.parse_args()
    why = page_browser.missing()
    if why:
        sys.exit(why)
    work = tempfile.mkdtemp(prefix="tarvel-explorer-bench-")
    print("| scenes | pairs | page (MB) | write page (s) | load (s) | change: module median / max (ms) "
          "| change until painted: median / max (ms) |")
    print("|---:|---:|---:|---:|---:|---:|---:|")
    for n in opts.scenes:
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
            print(f"| {n} | | | refused: {run.stdout.strip()} | | | |")
            continue
        browser = page_browser.Browser()
        try:
            t = time.monotonic()
            loaded = browser.open(page, timeout=600)
            load = time.monotonic() - t
            if "error" in loaded:
                print(f"| {n} | | | | failed: {loaded['error']} | | |")
                continue
            browser.driver.set_script_timeout(120)
            module, total = [], []
            for control, value in CHANGES:
                r = browser.driver.execute_async_script(CHANGE_SCRIPT, control, value)
                assert r["ok"], (control, value)
                module.append(r["module"])
                total.append(r["total"])
            pairs = n * (n - 1) // 2
            print(f"| {n} | {pairs} | {os.path.getsize(page) / 1e6:.0f} | {written:.1f} | {load:.1f} | "
                  f"{statistics.median(module):.0f} / {max(module):.0f} | "
                  f"{statistics.median(total):.0f} / {max(total):.0f} |")
        finally:
            browser.close()
            os.remove(page)


if __name__ == "__main__":
    main()
