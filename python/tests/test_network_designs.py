"""The network designs of select_network: the Delaunay triangulation against SciPy's
(Qhull) on random scenes, with scenes of one date, on one line and at one point; the
designs on a small hand-worked track."""

import itertools

import numpy as np
import pytest

import tarvel
from tarvel import _tarvel

spatial = pytest.importorskip("scipy.spatial", reason="SciPy (Debian python3-scipy) is the reference triangulation")


def scipy_edges(x, y):
    """The edges of SciPy's triangulation of the points, each axis divided by its range
    (as the time-series packages scale time and baseline), with the indices of the
    points Qhull kept."""
    pts = np.column_stack([(x - x.min()) / np.ptp(x), (y - y.min()) / np.ptp(y)])
    tri = spatial.Delaunay(pts)
    edges = set()
    for simplex in tri.simplices:
        for a, b in itertools.combinations(sorted(int(v) for v in simplex), 2):
            edges.add((a, b))
    return edges


def test_delaunay_matches_scipy_on_random_scenes():
    rng = np.random.default_rng(23)
    for trial in range(60):
        n = int(rng.integers(4, 60))
        days = rng.integers(0, 2000, n).astype(float)       # dates over 5 years
        bperp = rng.normal(0, 800, n)                       # metres
        if trial % 3 == 1:
            # Scenes of one date (a vertical line) and scenes of one baseline.
            days[: n // 3] = days[0]
            bperp[n // 3: n // 2] = bperp[n // 3]
        if trial % 3 == 2:
            # Scenes on one slanted line through the others.
            k = n // 4
            t = np.sort(rng.uniform(0, 1, k))
            days[:k] = np.round(t * 1000)
            bperp[:k] = -500 + days[:k] * 0.75
        # Distinct points only (SciPy leaves repeated points out of its simplices).
        keep = np.unique(np.column_stack([days, bperp]), axis=0, return_index=True)[1]
        days, bperp = days[np.sort(keep)], bperp[np.sort(keep)]
        ours = {tuple(e) for e in _tarvel.delaunay_edges(days.tolist(), bperp.tolist())}
        assert ours == scipy_edges(days, bperp), f"trial {trial}"


def test_delaunay_of_repeated_and_collinear_scenes():
    # A scene repeated: joined to its first and given its edges (SciPy leaves it out).
    days = np.array([0.0, 48, 12, 36, 48])
    bperp = np.array([0.0, 100, 250, -40, 100])
    ours = {tuple(e) for e in _tarvel.delaunay_edges(days.tolist(), bperp.tolist())}
    first = scipy_edges(days[:4], bperp[:4])
    with_repeat = first | {(1, 4)} | {(min(a if b == 1 else b, 4), max(a if b == 1 else b, 4))
                                      for a, b in first if 1 in (a, b)}
    assert ours == with_repeat
    # All scenes on one line: Qhull refuses them; each scene joined to the next.
    with pytest.raises(spatial.QhullError):
        spatial.Delaunay(np.column_stack([[0.0, 1, 2, 3], [5.0, 5, 5, 5]]))
    assert _tarvel.delaunay_edges([30.0, 0, 20, 10], [5.0, 5, 5, 5]) == [(0, 2), (1, 3), (2, 3)]


def test_select_network_designs_on_the_sample():
    import os
    table = os.path.join(os.environ.get("TARVEL_SOURCE_DIR", "."), "tests", "plot", "data", "sample_result.txt")
    # Track 57/A/680: A 2020-01-05, B 2020-02-20, C 2020-04-06, D 2020-05-22, every pair;
    # 410/D/2950: one same-day pair, both ways (two rows).
    seq = tarvel.select_network(table, sequential=1)
    assert sorted(seq["no"].tolist()) == [1, 3, 6, 7, 8]
    assert set(seq["reason"].tolist()) == {"sequential"}
    with pytest.warns(tarvel.TarvelWarning, match="track_410_D_2950 : no scene is the reference"):
        star = tarvel.select_network(table, star="20200406", exclude_pairs=["20200105_20200406"])
    assert sorted(star["no"].tolist()) == [3, 6]
    hier = tarvel.select_network(table, hierarchy=[(46, 400), (92, 500)], include_pairs="20200105_20200522")
    assert dict(zip(hier["no"].tolist(), hier["reason"].tolist())) == {1: "hierarchy", 2: "hierarchy", 4: "list",
                                                                         7: "hierarchy", 8: "hierarchy"}
    with pytest.raises(ValueError):
        tarvel.select_network(table, sequential=0)
    with pytest.raises(ValueError):
        tarvel.select_network(table, exclude_pairs=["20200105"])
