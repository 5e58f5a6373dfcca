"""The example notebook ``examples/notebook.ipynb`` run headless as a notebook user runs
it (Debian's python3-nbclient and python3-ipykernel, the kernel importing the built
module): every cell without error; the pair lists and the map it writes are those of
``Tarvel_network`` for the same conditions on the programs' own run of the same records;
and the explorer it shows, opened in headless chromium, exports what ``Tarvel_network``
writes.
"""

import os
import shutil
import subprocess

import pytest

from test_notebook_path import browser_or_skip, open_frame

# Tarvel_network's options for the notebook's select_network(pairs, min_coherence=0.45,
# max_bperp=200, connect=True).
CONDITIONS = ["--min-coherence", "0.45", "--max-bperp", "200", "--connect"]


@pytest.fixture(scope="module")
def executed(tmp_path_factory, source_dir):
    """The notebook run in a copy of examples/ (its records linked), and where."""
    nbformat = pytest.importorskip("nbformat", reason="nbformat is not installed (Debian package python3-nbformat)")
    nbclient = pytest.importorskip("nbclient", reason="nbclient is not installed (Debian package python3-nbclient)")
    pytest.importorskip("ipykernel", reason="ipykernel is not installed (Debian package python3-ipykernel)")
    pytest.importorskip("pandas", reason="the notebook shows its tables with pandas (Debian package python3-pandas)")
    work = tmp_path_factory.mktemp("notebook") / "examples"
    work.mkdir()
    shutil.copy(source_dir / "examples" / "notebook.ipynb", work)
    (work / "umm-g").symlink_to(source_dir / "examples" / "umm-g")
    notebook = nbformat.read(work / "notebook.ipynb", as_version=4)
    client = nbclient.NotebookClient(notebook, timeout=300, kernel_name="python3",
                                     resources={"metadata": {"path": str(work)}})
    client.execute()  # raises CellExecutionError at a cell that fails
    return notebook, work


def test_every_cell_runs(executed):
    notebook, _ = executed
    cells = [c for c in notebook.cells if c.cell_type == "code"]
    assert len(cells) == 6
    for cell in cells:
        assert cell.execution_count is not None
        assert [o for o in cell.outputs if o.output_type == "error"] == [], cell.source
        # Warnings and errors would reach the standard error.
        assert [o for o in cell.outputs if o.output_type == "stream" and o.name == "stderr"] == [], cell.source
    # The tables are shown as tables, the explorer as a frame.
    assert "text/html" in cells[0].outputs[-1].data
    assert cells[-1].outputs[-1].data["text/html"].startswith('<iframe title="Tarvel explorer" sandbox=')


def test_lists_and_map_are_tarvel_networks(executed, records_run, network_program, tmp_path):
    _, work = executed
    r = subprocess.run([str(network_program), "--detail", "detail_wd1.csv", *CONDITIONS, "--lists",
                        "date12,miaplpy,signed", "--geojson", "--footprints", "footprints_wd1.csv", "--out",
                        str(tmp_path / "net"), "result_wd1.txt"], cwd=records_run, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout
    written = sorted(os.listdir(work / "notebook-output"))
    assert written == ["network.geojson", "track_161_D_3150_date12_list.txt", "track_161_D_3150_interferograms_list.txt",
                       "track_161_D_3150_pairs_signed.csv"]
    for name in written:
        assert (work / "notebook-output" / name).read_bytes() == (tmp_path / "net" / name).read_bytes(), name


def test_the_explorer_it_shows_exports_what_tarvel_network_writes(executed, records_run, source_dir,
                                                                   network_program, tmp_path):
    page_browser = browser_or_skip(source_dir)
    notebook, _ = executed
    frame = [c for c in notebook.cells if c.cell_type == "code"][-1].outputs[-1].data["text/html"]
    r = subprocess.run([str(network_program), "--detail", "detail_wd1.csv", *CONDITIONS, "--out",
                        str(tmp_path / "net"), "result_wd1.txt"], cwd=records_run, capture_output=True, text=True)
    assert r.returncode == 0, r.stdout
    b = open_frame(page_browser, frame, tmp_path)
    try:
        assert b.js("return window.tarvelNetworkCsv()") == (tmp_path / "net" / "network.csv").read_text()
        assert b.js("return window.tarvelNetworkDates('track_161_D_3150')") == \
            (tmp_path / "net" / "track_161_D_3150_network.txt").read_text()
        assert [level for level, _ in b.console() if level == "SEVERE"] == []
    finally:
        b.close()
