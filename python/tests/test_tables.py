"""The messages of reading a result table and choosing a network in process: kept and
reported through Python (logged, or issued as TarvelWarning), the lines the programs
print, and nothing written to the process's standard output or error."""

import logging
import subprocess

import pytest

import tarvel


@pytest.fixture
def two_islands(source_dir, tmp_path):
    """The sample result table cut to rows 1, 6 and 7: track 57/A/680 in two parts that no
    pair of the table joins, and track 410/D/2950."""
    lines = (source_dir / "tests" / "plot" / "data" / "sample_result.txt").read_text().splitlines(keepends=True)
    path = tmp_path / "result.txt"
    path.write_text(lines[0] + lines[1] + lines[6] + lines[7])
    return path


def logged(caplog):
    return [r.getMessage() for r in caplog.records if r.name == "tarvel"]


def test_read_result_table_reports_its_message(two_islands, capfd, caplog):
    caplog.set_level(logging.INFO, logger="tarvel")
    table = tarvel.read_result_table(two_islands)
    assert len(table) == 3
    assert logged(caplog) == [f"MESSAGE : 3 pairs read from '{two_islands}'"]
    assert capfd.readouterr() == ("", "")


def test_select_network_reports_what_tarvel_network_prints(network_program, two_islands, tmp_path, capfd, caplog):
    r = subprocess.run([str(network_program), "--connect", "--out", str(tmp_path / "out"), str(two_islands)],
                       capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, r.stdout + r.stderr
    printed = [line for line in r.stdout.splitlines() if " : track " in line]
    assert any(line.startswith("WARNING : track track_57_A_680 : 2 components") for line in printed), printed
    capfd.readouterr()

    caplog.set_level(logging.INFO, logger="tarvel")
    with pytest.warns(tarvel.TarvelWarning) as warned:
        chosen = tarvel.select_network(two_islands, connect=True)
    assert len(chosen) == 3
    warnings = [str(w.message) for w in warned if issubclass(w.category, tarvel.TarvelWarning)]
    messages = [line for line in logged(caplog) if " : track " in line]
    # The same lines as the program's, the warning issued and the others logged.
    assert warnings == [line for line in printed if line.startswith("WARNING")]
    assert messages == [line for line in printed if not line.startswith("WARNING")]
    assert capfd.readouterr() == ("", "")


def test_a_table_error_carries_the_message_and_prints_nothing(two_islands, capfd):
    text = two_islands.read_text().replace("  57,", "  5x,", 1)
    two_islands.write_text(text)
    with pytest.raises(tarvel.TarvelError) as caught:
        tarvel.read_result_table(two_islands)
    assert caught.value.message == (f"ERROR : '{two_islands}' line 2: not a result table: "
                                    "column 2 (RSP): '5x' is not an integer\n")
    assert caught.value.status == 1
    assert caught.value.messages == ""
    assert capfd.readouterr() == ("", "")
