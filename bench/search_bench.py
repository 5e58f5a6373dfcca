"""Wall time of tarvel.search (class AUTO, in process) against the Tarvel program on the
same generated catalogue, their ratio (the aim: tarvel.search within 1.5 times Tarvel's
wall time), the processor time of each (user and system, Tarvel's with its engine
process; the figure that holds on a busy machine), and whether both give the same pairs
and numbers.

    PYTHONPATH=build/python /usr/bin/python3 bench/search_bench.py BUILD_DIR [scenes...]

BUILD_DIR holds the built Tarvel, Tarvel_core and tools/catalog_gen; default sizes 1000
and 10000 scenes (40 dates per frame, as bench/run_bench.sh makes them).
"""

import pathlib
import resource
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

def cpu(who: int) -> float:
    r = resource.getrusage(who)
    return r.ru_utime + r.ru_stime


print("| scenes | pairs | `Tarvel` wall (s) | `tarvel.search` wall (s) | ratio | `Tarvel` cpu (s) | "
      "`tarvel.search` cpu (s) | search pairs/s | same rows |")
print("|---:|---:|---:|---:|---:|---:|---:|---:|---|")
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
        c0, t0 = cpu(resource.RUSAGE_CHILDREN), time.perf_counter()
        subprocess.run([str(build / "driver" / "Tarvel")], cwd=run, check=True, stdout=subprocess.DEVNULL)
        program, program_cpu = time.perf_counter() - t0, cpu(resource.RUSAGE_CHILDREN) - c0
        c0, t0 = cpu(resource.RUSAGE_SELF), time.perf_counter()
        pairs = tarvel.search(run / "inventry", mode_table=run / "lib" / "ondrel_table.dat",
                              sensor_table=run / "lib" / "sensor_table.dat")
        module, module_cpu = time.perf_counter() - t0, cpu(resource.RUSAGE_SELF) - c0
        table = tarvel.read_result_table(run / "result.txt")
        same = all(np.array_equal(table[f], pairs[f]) for f in tarvel.SEARCH_FIELDS[:31])
        print(f"| {n} | {len(pairs)} | {program:.2f} | {module:.2f} | {module / program:.2f} | {program_cpu:.2f} | "
              f"{module_cpu:.2f} | {len(pairs) / module:.0f} | {'yes' if same else 'NO'} |")
