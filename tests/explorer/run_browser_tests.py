"""Runs the page explorer's browser tests (test_page.py) with pytest, or ends with
status 77 and the reason when they cannot run here: the build lacks the page (no em++)
or the machine lacks chromium, chromedriver or selenium.

    run_browser_tests.py SCRATCH      (TARVEL_PLOT, TARVEL_NETWORK, SOURCE_DIR set)
"""

import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
source = os.environ["SOURCE_DIR"]
sys.path.insert(0, here)
import page_browser  # noqa: E402


def main():
    scratch = sys.argv[1]
    os.makedirs(scratch, exist_ok=True)
    why = page_browser.missing()
    if why is None:
        probe = subprocess.run([os.environ["TARVEL_PLOT"], "--html", os.path.join(scratch, "probe.html"),
                                os.path.join(source, "tests/plot/data/sample_result.txt")],
                               capture_output=True, text=True)
        if "built without the page explorer" in probe.stdout:
            why = probe.stdout.strip()
    if why is not None:
        print("skipped:", why)
        return 77
    import pytest
    return pytest.main(["-q", "-p", "no:cacheprovider", "--basetemp", os.path.join(scratch, "pytest"),
                        os.path.join(here, "test_page.py")])


if __name__ == "__main__":
    sys.exit(main())
