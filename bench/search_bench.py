"""Wall time of tarvel.search (class AUTO, in process) against the Tarvel program on the
same generated catalogue, and whether both give the same pairs and numbers.

    PYTHONPATH=build/python /usr/bin/python3 bench/search_bench.py BUILD_DIR [scenes...]

BUILD_DIR holds the built Tarvel, Tarvel_core and tools/catalog_gen; default sizes 1000
and 10000 scenes (40 dates per frame, as bench/run_bench.sh makes them).
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

import tarvel

root = pathlib.Path(__file__).resolve().parent.parent
build = pathlib.Path(sys.argv[1]).resolve()
sizes = [int(a) for a in sys.argv[2:]] or [1000, 10000]

print("| scenes | pairs | `Tarvel` wall (s) | `tarvel.search` wall (s) | search pairs/s | same rows |")
print("|---:|---:|---:|---:|---:|---|")
for n in sizes:
    with tempfile.TemporaryDirectory() as tmp:
        run = pathlib.Path(tmp)
        (run / "lib").mkdir()
        shutil.copy(build / "engine" / "Tarvel_core", run / "lib")
        shutil.copy(root / "data" / "ondrel_table.dat", run / "lib")
        shutil.copy(root / "data" / "sensor_table.dat", run / "lib")
        files = max(1, n // 1000)
        subprocess.run([str(build / "tools" / "catalog_gen"), "--out", str(run / "inventry"), "--scenes", str(n),
                        "--dates", "40", "--files", str(files), "--seed", str(n)], check=True,
                       stdout=subprocess.DEVNULL)
        t0 = time.perf_counter()
        subprocess.run([str(build / "driver" / "Tarvel")], cwd=run, check=True, stdout=subprocess.DEVNULL)
        program = time.perf_counter() - t0
        t0 = time.perf_counter()
        pairs = tarvel.search(run / "inventry", mode_table=run / "lib" / "ondrel_table.dat",
                              sensor_table=run / "lib" / "sensor_table.dat")
        module = time.perf_counter() - t0
        table = tarvel.read_result_table(run / "result.txt")
        same = all(np.array_equal(table[f], pairs[f]) for f in tarvel.SEARCH_FIELDS[:31])
        print(f"| {n} | {len(pairs)} | {program:.2f} | {module:.2f} | {len(pairs) / module:.0f} | "
              f"{'yes' if same else 'NO'} |")
