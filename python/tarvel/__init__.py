"""Tarvel from Python: baselines and pair searches of interferometric SAR scenes, in process.

The module runs Tarvel's own code (the baseline engine behind ``Tarvel_core`` and the
pair search behind ``Tarvel``) without files or processes of the programs:

- ``baselines(master, slave)``: Bpara and Bperp of pairs of states, vectorised;
- ``read_catalogue(directory)``: the scenes of a catalogue directory as ``Tarvel``
  takes them, as a NumPy structured array;
- ``search(directory, cls="AUTO", ...)``: the pair search with the conditions of a run
  parameter file (over a catalogue directory, or the records ``import_umm_g`` returns),
  returning every column of the result table and the per-pair figures as a NumPy
  structured array;
- ``select_network(pairs, ...)`` and ``write_lists(network, kinds, directory)``: the
  network of ``Tarvel_network`` and the pair lists it writes for processing tools;
- ``to_geojson``, ``to_dataframe``, ``to_geodataframe``: the scenes on a map (GeoJSON,
  GeoPandas) and the arrays as pandas DataFrames;
- ``explore(result, **conditions)``: the page explorer, inline in a notebook.

Messages of a run: ``WARNING`` lines are issued as ``TarvelWarning`` warnings, the
others are logged on the logger ``"tarvel"`` at INFO level. A run that ends with an
error raises ``TarvelError`` carrying the program's message and exit status.

    >>> import tarvel
    >>> master = [-3238.189186, 4747.472679, 4115.117812, 3.823143, -2.608463, 6.017730]
    >>> slave = [-3238.482318, 4747.469564, 4115.234253, 3.823214, -2.608254, 6.017645]
    >>> bpara, bperp = tarvel.baselines(master, slave)
    >>> print(f"{bpara[0]:.3f} {bperp[0]:.3f}")
    29.867 -311.292

States are Earth-fixed: position x, y, z (km) and velocity x, y, z (km/s) at the scene
centre, one state a row of six numbers.
"""

from __future__ import annotations

import html
import json
import logging
import os
import tempfile
import urllib.parse
import warnings
from typing import Any, Mapping, NamedTuple, Optional, Sequence, Union

import numpy as np

from . import _tarvel

__all__ = ["Baselines", "EngineError", "GEOMETRIES", "CLASSES", "SEARCH_FIELDS", "SEARCH_DTYPE", "CATALOGUE_FIELDS",
           "TarvelError", "TarvelWarning", "baselines", "read_catalogue", "read_result_table", "search",
           "select_network", "import_umm_g", "search_archive", "Imported", "IMPORT_FIELDS",
           "Network", "write_lists", "to_geojson", "write_geojson", "to_dataframe", "to_geodataframe",
           "explore", "Explorer", "__version__"]


def __dir__() -> list[str]:
    """The module's names: its public ones (``__all__``) and those of its own that begin
    with an underscore, without the names it imports for its own use (``np``, ``os``,
    ``Any``, ``Optional``, ...), which are not part of it."""
    return sorted(name for name in globals() if name in __all__ or name.startswith("_"))

#: The version of Tarvel the module was built from.
__version__: str = _tarvel.__version__

#: The names of the geometries ``baselines`` accepts.
GEOMETRIES: tuple[str, ...] = tuple(_tarvel.geometries)

#: The engine refused a pair; the message is the engine's own text (as the
#: ``Tarvel_core`` program prints it, the master named ``master[i]`` by its row).
EngineError = _tarvel.EngineError


class Baselines(NamedTuple):
    """Baselines of n pairs, in metres: two arrays of shape (n,)."""

    bpara: np.ndarray
    """Parallel baseline: the baseline vector (master minus slave) along the master's
    line of sight to its ground point."""
    bperp: np.ndarray
    """Perpendicular baseline: the baseline vector across that line of sight."""


def _states(value: Any, name: str) -> np.ndarray:
    """``value`` as a C-ordered float64 array of shape (n, 6); one state of shape (6,)
    becomes (1, 6). Raises TypeError for what is not an array of real numbers and
    ValueError for another shape."""
    if isinstance(value, (str, bytes)):
        raise TypeError(f"{name} must be an array of numbers, not {type(value).__name__}")
    try:
        arr = np.asarray(value)
    except (TypeError, ValueError) as error:
        raise TypeError(f"{name} must be an array of numbers: {error}") from None
    if arr.dtype.kind not in "iuf":
        raise TypeError(f"{name} must be an array of real numbers, not of dtype {arr.dtype}")
    if arr.shape == (6,):
        arr = arr.reshape(1, 6)
    if arr.ndim != 2 or arr.shape[1] != 6:
        raise ValueError(f"{name} must be an array of shape (n, 6), not {arr.shape}")
    return np.ascontiguousarray(arr, dtype=np.float64)


def baselines(master: Any, slave: Any, geometry: str = "fixed_look") -> Baselines:
    """Parallel and perpendicular baselines (m) of pairs of scenes.

    Parameters
    ----------
    master, slave
        Earth-fixed states at the scene centres, arrays of shape (n, 6): position
        x, y, z (km) and velocity x, y, z (km/s). Row i of each makes pair i. One
        state, of shape (6,) or (1, 6), pairs with every row of the other array.
    geometry
        How the master's ground point is found; one of ``GEOMETRIES``.
        ``"fixed_look"``: at the look angle of 34.3 degrees, on the GRS80 ellipsoid,
        in the plane of the master's radial direction and orbit normal; both states as
        given (the default, the numbers of the result table).
        ``"zero_doppler"``: at the same look angle in the master's zero-Doppler plane,
        the slave moved along its orbit to zero Doppler with respect to that point.

    Returns
    -------
    Baselines
        ``(bpara, bperp)``, arrays of shape (n,) in metres: the baseline vector
        (master minus slave) split along and across the master's line of sight, the
        numbers of the ``Tarvel_core`` program (which prints them in km, to the mm).

    Raises
    ------
    TypeError
        An argument that is not an array of real numbers, a geometry that is not a
        string.
    ValueError
        A wrong shape, a value that is not finite, an unknown geometry.
    EngineError
        A pair without baselines (a master not above the ellipsoid, no ground point
        at the look angle, ...), with the engine's message; no result is returned.
    """
    if not isinstance(geometry, str):
        raise TypeError(f"geometry must be a string, not {type(geometry).__name__}")
    para, perp = _tarvel.baselines(_states(master, "master"), _states(slave, "slave"), geometry)
    return Baselines(para, perp)


#: The comparison classes ``search`` accepts.
CLASSES: tuple[str, ...] = ("AUTO", "ALL", "M")

_log = logging.getLogger("tarvel")


#: A search, catalogue read, table read or import that ended with an error, as the
#: program would end: ``message`` is the program's message (whole lines, as printed;
#: ``str()`` gives it without the last line end), ``status`` its exit status,
#: ``messages`` the lines the run printed before it.
TarvelError = _tarvel.TarvelError


class TarvelWarning(UserWarning):
    """A ``WARNING`` line of a run (a catalogue row skipped, a mode without figures);
    the text is the program's line without its line end."""


def _report(messages: str) -> None:
    if "WARNING" in messages:
        for line in messages.splitlines():
            if line.startswith("WARNING"):
                warnings.warn(line, TarvelWarning, stacklevel=4)
    if _log.isEnabledFor(logging.INFO):
        for line in messages.splitlines():
            if not line.startswith("WARNING"):
                _log.info("%s", line)


def _call(function: Any, *args: Any) -> dict:
    """``function(*args)`` of the C++ part, its messages reported (also those before an
    error, which is raised as it comes)."""
    try:
        answer = function(*args)
    except TarvelError as error:
        _report(error.messages)
        raise
    _report(answer.get("messages", ""))
    return answer


_PACKAGE_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def _table(value: Any, name: str, file: str) -> str:
    """A table's path: the one given, else ``./lib/<file>`` when it exists (as the
    programs read it), else the package's copy."""
    if value is None:
        local = os.path.join(".", "lib", file)
        return local if os.path.exists(local) else os.path.join(_PACKAGE_DATA, file)
    return _path(value, name)


def _path(value: Any, name: str) -> str:
    if not isinstance(value, (str, os.PathLike)):
        raise TypeError(f"{name} must be a path (str or os.PathLike), not {type(value).__name__}")
    text = os.fspath(value)
    if not isinstance(text, str):
        raise TypeError(f"{name} must be a text path, not {type(text).__name__}")
    if "\0" in text:
        # The C++ side would read the name up to the NUL: another file.
        raise ValueError(f"{name} must be a path without NUL characters")
    return text


# Settings hold at most this many characters, as in the run parameter file.
_TEXT_MAX = 255


def _text(value: Any, name: str) -> str:
    if value is None:
        return ""
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a str as written in the catalogue (or None), not {type(value).__name__}")
    if "\0" in value or len(value) > _TEXT_MAX:
        raise ValueError(f"{name} must be at most {_TEXT_MAX} characters without NUL")
    return value


def _date_text(value: Any, name: str) -> str:
    if isinstance(value, (int, np.integer)) and not isinstance(value, bool):
        return str(int(value))
    return _text(value, name)


#: Fields of ``search``'s structured array: the thirty result table columns (the
#: master's and the slave's details prefixed ``master_`` and ``slave_``), then the
#: figures of the detail table.
SEARCH_FIELDS: tuple[str, ...] = (
    "no", "rsp", "frame", "direction", "master_time", "slave_time", "bpara", "bperp",
    "master_id", "master_lat", "master_lon", "master_orb", "master_tbl", "master_mode", "master_pol",
    "master_nadir", "master_scan", "master_burst", "master_yaw",
    "slave_id", "slave_lat", "slave_lon", "slave_orb", "slave_tbl", "slave_mode", "slave_pol",
    "slave_nadir", "slave_scan", "slave_burst", "slave_yaw",
    "btemp", "slant_range", "look_angle", "incidence_angle", "wavelength", "range_bandwidth",
    "height_of_ambiguity", "critical_baseline", "bperp_critical_ratio", "coherence",
)
_INT = {"no", "rsp", "frame", "master_tbl", "slave_tbl", "btemp"}
_FLOAT = {"bpara", "bperp", "master_lat", "master_lon", "master_nadir", "slave_lat", "slave_lon", "slave_nadir",
          "slant_range", "look_angle", "incidence_angle", "wavelength", "range_bandwidth", "height_of_ambiguity",
          "critical_baseline", "bperp_critical_ratio", "coherence"}
_TIME = {"master_time", "slave_time"}


def _field_type(name: str) -> Any:
    if name in _INT:
        return np.int64
    if name in _FLOAT:
        return np.float64
    if name in _TIME:
        return "datetime64[ms]"
    return object


#: The dtype of ``search``'s and ``read_result_table``'s arrays, the same for every
#: result (so that results concatenate): whole numbers int64, numbers float64, times
#: datetime64[ms], texts Python str (object).
SEARCH_DTYPE: np.dtype = np.dtype([(name, _field_type(name)) for name in SEARCH_FIELDS])


def _search_array(columns: dict) -> np.ndarray:
    """The array of ``SEARCH_DTYPE`` from columns of equal length (times in ms from
    1970-01-01)."""
    n = len(columns["no"])
    out = np.empty(n, dtype=SEARCH_DTYPE)
    for name in SEARCH_FIELDS:
        values = columns[name]
        if name in _TIME:
            values = np.asarray(values, dtype=np.int64).view("datetime64[ms]")
        out[name] = values
    return out


def _texts(values: Sequence[str]) -> np.ndarray:
    out = np.empty(len(values), dtype=object)
    out[:] = values
    return out


def _structured(columns: dict, fields: Sequence[str], floats: set = _FLOAT, ints: set = _INT) -> np.ndarray:
    """A structured array from equally long columns; texts as Python str (object), so
    that every result of a kind has one dtype."""
    dtype = []
    for name in fields:
        if name in ints:
            dtype.append((name, np.int64))
        elif name in floats:
            dtype.append((name, np.float64))
        elif name in _TIME or name == "time":
            dtype.append((name, "datetime64[ms]"))
        elif name == "state":
            dtype.append((name, np.float64, (6,)))
        else:
            dtype.append((name, object))
    n = len(columns[fields[0]])
    out = np.empty(n, dtype=dtype)
    for name in fields:
        out[name] = columns[name] if not isinstance(columns[name], list) else _texts(columns[name])
    return out


def search(directory: Union[str, os.PathLike, np.ndarray, "Imported"], cls: str = "AUTO", *,
           scene_id: Optional[str] = None,
           rsp: Optional[str] = None, center_frame: Optional[str] = None, opr_mode: Optional[str] = None,
           tbl_no: Optional[str] = None, direction: Optional[str] = None,
           term_cont: Optional[tuple] = None, term_season: Optional[tuple] = None,
           geometry: str = "fixed_look", mode_table: Optional[Union[str, os.PathLike]] = None,
           sensor_table: Optional[Union[str, os.PathLike]] = None) -> np.ndarray:
    """The pair search of ``Tarvel`` on a catalogue directory, in process.

    The conditions are those of a run parameter file, with the same meaning:

    ==================  =========================  ==========================================
    keyword             run parameter              value
    ==================  =========================  ==========================================
    ``directory``       ``Inventry_Dir``           the catalogue directory (CSV files), or the
                                                   scenes themselves (below)
    ``cls``             ``Com_Class``              ``"AUTO"`` (no run parameter file),
                                                   ``"ALL"`` or ``"M"``
    ``scene_id``        ``Scene_ID``               class M: the master scene
    ``rsp``             ``RSP``                    class ALL: path, as written in the catalogue
    ``center_frame``    ``Center_Fram``            class ALL: centre frame, as written (``"0600"``)
    ``opr_mode``        ``Opr_Mode``               class ALL: observation mode (``"FBS"``)
    ``tbl_no``          ``TBL_No``                 class ALL: beam table number (``"7"``)
    ``direction``       ``A/D``                    ``"A"``, ``"D"`` or None (both)
    ``term_cont``       ``TermCont_ST/_ED``        ``(start, end)``, ``YYYYMMDD`` (str or int;
                                                   None or ``""`` leaves a bound open)
    ``term_season``     ``TermSeasonY/_D``         ``(years, days)``, ``"Y1-Y2"`` and
                                                   ``"MMDD-MMDD"`` (may wrap over the new year)
    ==================  =========================  ==========================================

    The texts are compared as ``Tarvel`` compares them (as written, ignoring letter
    case), so they are strings: ``center_frame="0600"`` is not ``"600"``. Class AUTO
    takes no conditions; class ALL and M take the term and ``direction``.

    ``geometry`` is how each pair's look geometry is taken (one of ``GEOMETRIES``, as
    in ``baselines``). ``mode_table`` is the observation mode table (polarisation,
    off-nadir angle, scan and data rate of each beam table number; ``Tarvel`` reads
    ``./lib/ondrel_table.dat``), ``sensor_table`` the wavelength and range bandwidth of
    each observation mode for the figures (``./lib/sensor_table.dat``). Left out (None),
    each is the run directory's file ``./lib/ondrel_table.dat`` or
    ``./lib/sensor_table.dat`` (relative to the current directory) when it exists, as
    ``Tarvel`` reads it, and otherwise the table shipped with the package (the
    installed tables of ``data/``), so that a search works in any directory.

    In place of a directory, ``directory`` may be the scenes themselves: what
    ``import_umm_g`` or ``search_archive`` returns (an ``Imported``, whose mode table is
    then the search's unless ``mode_table`` is given), or a catalogue array with the
    fields ``CATALOGUE_FIELDS`` (``read_catalogue``'s, or ``import_umm_g``'s scenes). The
    scenes are written as ``Tarvel_import`` writes a catalogue file (the catalogue's
    decimals: 0.001 degree, 1e-6 km, 1e-7 km/s), into a temporary directory that is
    removed after the search, and searched there as ``Tarvel`` would search that file.

    Returns
    -------
    numpy.ndarray
        A structured array, one element per pair in the order of ``Tarvel``'s result
        table, with the fields ``SEARCH_FIELDS``: the thirty result table columns as
        the table writes them (``no``, ``rsp``, ``frame``, ``direction``,
        ``master_time`` and ``slave_time`` as ``datetime64[ms]``, ``bpara`` and
        ``bperp`` in metres with the table's two decimals, then ``master_id``,
        ``master_lat``, ... ``master_yaw`` and the same for the slave; texts as Python
        strings), then the figures of the detail table, computed as ``Tarvel``
        computes them for its detail table (``Out_Detail``): ``btemp`` (days, master date minus slave date),
        ``slant_range`` (m), ``look_angle`` and ``incidence_angle`` (degrees) as the
        engine prints them, and from the master's observation mode (the mode table's
        name of its beam table number) ``wavelength`` (m),
        ``range_bandwidth`` (Hz), ``height_of_ambiguity`` (m, NaN for a zero Bperp),
        ``critical_baseline`` (m), ``bperp_critical_ratio`` and the modelled
        ``coherence`` (a planning model with the band's defaults, those of the L band
        for a band without its own; not a measurement). Figures of a mode that the
        sensor table lacks are NaN (with a warning). The dtype is ``SEARCH_DTYPE``.

    Raises
    ------
    TarvelError
        The search ended as ``Tarvel`` would end with an error (a directory that cannot
        be listed, a missing column, a master not found, a bad term, a beam table
        number not in the mode table, a pair the engine refuses ...), with the
        program's message and status.
    ValueError
        An unknown class, geometry or direction, class M without ``scene_id``, a text
        longer than 255 characters, a term that is not a pair.
    TypeError
        A condition that is not a string, a path that is not a path.
    """
    if isinstance(directory, (Imported, np.ndarray)):
        return _search_scenes(directory, cls, mode_table, dict(
            scene_id=scene_id, rsp=rsp, center_frame=center_frame, opr_mode=opr_mode, tbl_no=tbl_no,
            direction=direction, term_cont=term_cont, term_season=term_season, geometry=geometry,
            sensor_table=sensor_table))
    directory = _path(directory, "directory")
    mode_table = _table(mode_table, "mode_table", "ondrel_table.dat")
    sensor_table = _table(sensor_table, "sensor_table", "sensor_table.dat")
    if not isinstance(cls, str):
        raise TypeError(f"cls must be a string, not {type(cls).__name__}")
    if cls not in CLASSES:
        raise ValueError(f"unknown class '{cls}' (known: 'AUTO', 'ALL', 'M')")
    if not isinstance(geometry, str):
        raise TypeError(f"geometry must be a string, not {type(geometry).__name__}")
    if geometry not in GEOMETRIES:
        raise ValueError(f"unknown geometry '{geometry}' (known: {', '.join(repr(g) for g in GEOMETRIES)})")
    texts = {name: _text(value, name) for name, value in
             (("scene_id", scene_id), ("rsp", rsp), ("center_frame", center_frame), ("opr_mode", opr_mode),
              ("tbl_no", tbl_no), ("direction", direction))}
    if texts["direction"] not in ("", "A", "D"):
        raise ValueError(f"unknown direction '{texts['direction']}' (known: 'A', 'D', None)")
    if cls == "M" and not texts["scene_id"]:
        raise ValueError("class M needs scene_id, the master scene")
    if cls == "AUTO" and any(texts.values()) or cls == "AUTO" and (term_cont or term_season):
        raise ValueError("class AUTO takes no conditions (scene_id, rsp, ..., direction, terms)")
    term = ["", "", "", ""]
    for i, (name, value, convert) in enumerate((("term_cont", term_cont, _date_text),
                                                ("term_season", term_season, _text))):
        if value is None:
            continue
        if isinstance(value, (str, bytes)) or not isinstance(value, Sequence) or len(value) != 2:
            raise ValueError(f"{name} must be a pair (start, end), not {value!r}")
        term[2 * i] = convert(value[0], name)
        term[2 * i + 1] = convert(value[1], name)
    answer = _call(_tarvel.search, directory, cls, texts["scene_id"], texts["rsp"], texts["center_frame"],
                   texts["opr_mode"], texts["tbl_no"], texts["direction"], *term, geometry, mode_table, sensor_table)
    pairs, scenes = answer["pairs"], answer["scenes"]
    master, slave = pairs["master"], pairs["slave"]
    columns = {name: pairs[name] for name in ("no", "bpara", "bperp") + SEARCH_FIELDS[30:]}
    for name in ("rsp", "frame", "direction"):
        columns[name] = _scene_column(scenes, name)[master]
    for prefix, which in (("master_", master), ("slave_", slave)):
        columns[prefix + "time"] = scenes["time"][which]
        for name in ("id", "lat", "lon", "orb", "tbl", "mode", "pol", "nadir", "scan", "burst", "yaw"):
            columns[prefix + name] = _scene_column(scenes, name)[which]
    return _search_array(columns)


#: The fields a catalogue array must have for ``search``; the others of
#: ``IMPORT_FIELDS`` are written empty where the array lacks them.
_SCENE_FIELDS = ("id", "time", "lat", "lon", "path", "tbl", "direction", "mode", "orbit", "nadir", "frame",
                 "steering", "state")


def _search_scenes(scenes: Any, cls: str, mode_table: Any, conditions: dict) -> np.ndarray:
    """``search`` over scenes in memory: written as a catalogue file into a temporary
    directory, with the imported mode table, and searched there."""
    table_text = None
    if isinstance(scenes, Imported):
        if mode_table is None:
            table_text = scenes.mode_table
        scenes = scenes.scenes
    names = scenes.dtype.names or ()
    missing = [name for name in _SCENE_FIELDS if name not in names]
    if missing:
        raise TypeError(f"scenes must be a catalogue array with the fields CATALOGUE_FIELDS (missing: "
                        f"{', '.join(missing)})")
    n = len(scenes)
    columns = {}
    for name in IMPORT_FIELDS:
        if name == "time":
            columns[name] = scenes["time"].astype("datetime64[ms]").astype(np.int64).tolist()
        elif name == "state":
            columns[name] = np.asarray(scenes["state"], dtype=np.float64).reshape(n, 6).tolist()
        elif name in ("lat", "lon"):
            columns[name] = np.asarray(scenes[name], dtype=np.float64).tolist()
        elif name in names:
            columns[name] = ["" if v is None else str(v) for v in scenes[name]]
        else:
            columns[name] = [""] * n
    text = _tarvel.catalogue_text(columns)
    with tempfile.TemporaryDirectory(prefix="tarvel-scenes-") as work:
        inventory = os.path.join(work, "inventry")
        os.mkdir(inventory)
        with open(os.path.join(inventory, "scenes.csv"), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        if table_text is not None:
            mode_table = os.path.join(work, "ondrel_table.dat")
            with open(mode_table, "w", encoding="utf-8", newline="") as f:
                f.write(table_text)
        return search(inventory, cls, mode_table=mode_table, **conditions)


def _scene_column(scenes: dict, name: str) -> np.ndarray:
    values = scenes[name]
    return values if isinstance(values, np.ndarray) else _texts(values)


#: Fields of ``read_catalogue``'s structured array.
CATALOGUE_FIELDS: tuple[str, ...] = (
    "id", "time", "lat", "lon", "path", "tbl", "direction", "mode", "orbit", "nadir", "frame", "steering",
    "state", "footprint",
)


def read_catalogue(directory: Union[str, os.PathLike]) -> np.ndarray:
    """The scenes of a catalogue directory as ``Tarvel`` takes them, in process.

    Every CSV file of ``directory`` (names not starting with a dot, in byte order) is
    read with ``Tarvel``'s own reader and column rules: columns found by name in any
    order and letter case, a row that lacks a value or holds a date or time not in the
    catalogue's forms skipped with the program's ``WARNING`` line (issued as a
    ``TarvelWarning``), a scene that two rows carry taken once (the first row).

    Returns
    -------
    numpy.ndarray
        A structured array, one element per scene in reading order, with the fields
        ``CATALOGUE_FIELDS``: ``id`` (``SCNID``), ``time`` (``SCN_CDATE`` and
        ``SCN_CTIME``, ``datetime64[ms]``), ``lat``, ``lon`` (``SCN_CLAT``,
        ``SCN_CLON``), the texts ``path`` (``PATHNO``), ``tbl`` (``TBLNO``),
        ``direction`` (``OBTDIR``), ``mode`` (``OPEMD``), ``orbit`` (the result table's
        orbit status code ``G``, ``D`` or ``P`` from ``ORBITSTAT``), ``nadir``
        (``OFFNADIR``), ``frame`` (``CENFLMNO``), ``steering`` (``STEERING``), and
        ``state``: the six numbers ``SCN_POSX`` .. ``SCN_SPDZ`` (km, km/s), the state
        ``baselines`` takes.

    Raises
    ------
    TarvelError
        The directory cannot be listed or holds no file, a file cannot be read or
        lacks a needed column: the program's message.
    TypeError
        ``directory`` is not a path.
    """
    answer = _call(_tarvel.read_catalogue, _path(directory, "directory"))
    columns = {name: answer[name] for name in CATALOGUE_FIELDS}
    columns["time"] = np.asarray(answer["time"], dtype=np.int64).view("datetime64[ms]")
    return _structured(columns, CATALOGUE_FIELDS, floats={"lat", "lon"}, ints=set())


def read_result_table(path: Union[str, os.PathLike],
                      detail: Optional[Union[str, os.PathLike]] = None) -> np.ndarray:
    """A result table written by ``Tarvel`` (and its detail table), read with the reader
    and the checks of ``Tarvel_plot``. The count of pairs read is logged as a ``MESSAGE``
    line, as ``Tarvel_plot`` prints it.

    Returns
    -------
    numpy.ndarray
        A structured array with the fields ``SEARCH_FIELDS``, as ``search`` returns
        them: one element per row in table order. ``btemp`` is taken from the two
        acquisition dates; the other figures come from the detail table ``detail``
        (its rows checked against the result rows) and are NaN without one.

    Raises
    ------
    TarvelError
        A file that cannot be read, is not a result table, or a detail table that does
        not match it, with ``Tarvel_plot``'s message.
    TypeError
        A path that is not a path.
    """
    answer = _call(_tarvel.read_result_table, _path(path, "path"), "" if detail is None else _path(detail, "detail"))
    return _search_array({name: answer[name] if not isinstance(answer[name], list) else _texts(answer[name])
                          for name in SEARCH_FIELDS})


def _limit(value: Any, name: str) -> Any:
    """A condition of ``select_network``: a number that ``Tarvel_network``'s option of
    the same name takes (ValueError with the option's text otherwise, also for numbers
    beyond any double or count)."""
    if value is None:
        return None
    if isinstance(value, bool) or not isinstance(value, (int, float, np.integer, np.floating)):
        raise TypeError(f"{name} must be a number, not {type(value).__name__}")
    return _tarvel.take_condition(name, value)


def _flag(value: Any, name: str) -> bool:
    if not isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} must be True or False, not {type(value).__name__}")
    return bool(value)


def _texts_of(value: Any) -> Optional[list[str]]:
    """A text as a list of one, the texts of an iterable of texts, else None."""
    if isinstance(value, str):
        return [value]
    if isinstance(value, (bytes, dict)):
        return None
    try:
        texts = list(value)
    except TypeError:
        return None
    return texts if all(isinstance(t, str) for t in texts) else None


def _list_texts(value: Any, name: str) -> list[str]:
    """A list option of ``select_network``: one text (the option's value, entries
    separated by commas) or a sequence of them (the option given once for each)."""
    texts = _texts_of(value)
    if texts is None:
        raise TypeError(f"{name} must be a text or a list of texts, not {type(value).__name__}")
    for t in texts:
        if "\0" in t:
            raise ValueError(f"{name} must be texts without NUL characters")
    return list(texts)


def _limit_steps(value: Any) -> list[tuple[float, float]]:
    """``hierarchy``: (days, metres) pairs of numbers; a number beyond any double is
    infinite (and refused as the option refuses it)."""
    if not isinstance(value, (list, tuple)):
        raise TypeError(f"hierarchy must be a list of (days, metres) pairs, not {type(value).__name__}")
    steps = []
    for step in value:
        if not isinstance(step, (list, tuple)) or len(step) != 2 or not all(
                isinstance(x, (int, float, np.integer, np.floating)) and not isinstance(x, bool) for x in step):
            raise TypeError(f"hierarchy must be a list of (days, metres) pairs of numbers, not holding {step!r}")
        try:
            steps.append((float(step[0]), float(step[1])))
        except OverflowError:
            steps.append((float("inf"), float("inf")))
    return steps


class Network(np.ndarray):
    """What ``select_network`` chose: the chosen pairs as a structured array (the fields
    of the pairs, ``reason`` and ``component``), which also keeps what it was chosen
    from, for ``write_lists``, ``to_geojson`` and ``explore``:

    ``pairs``
        the pairs the network was chosen from (every pair of the table);
    ``conditions``
        ``select_network``'s conditions, by keyword.
    """

    pairs: Optional[np.ndarray]
    conditions: dict

    def __array_finalize__(self, obj: Any) -> None:
        self.pairs = getattr(obj, "pairs", None)
        self.conditions = getattr(obj, "conditions", {})


def select_network(pairs: Union[np.ndarray, str, os.PathLike], *, detail: Optional[Union[str, os.PathLike]] = None,
                   max_days: Optional[float] = None, max_bperp: Optional[float] = None,
                   max_ratio: Optional[float] = None, min_coherence: Optional[float] = None,
                   seasons: Sequence[str] = (), nearest: Optional[int] = None, bridges: Optional[float] = None,
                   connect: bool = False, sequential: Optional[int] = None, star: Optional[str] = None,
                   delaunay: bool = False, spanning_tree: bool = False,
                   hierarchy: Sequence[tuple[float, float]] = (), exclude_scenes: Sequence[str] = (),
                   exclude_pairs: Sequence[str] = (), include_pairs: Sequence[str] = ()) -> "Network":
    """The interferograms to process: the network selection of ``Tarvel_network``, track
    by track, in process.

    ``pairs`` is what ``search`` or ``read_result_table`` returns, or the path of a
    result table (read with ``read_result_table(pairs, detail)``). The conditions are
    those of ``Tarvel_network``, bounds included: ``max_days`` (temporal baseline),
    ``max_bperp`` (perpendicular baseline, m), ``max_ratio`` (``abs(Bperp) / B_c``) and
    ``min_coherence`` (modelled coherence; these two need the figures: a pair without
    them is not chosen), ``seasons`` (``"MMDD-MMDD"`` windows, both dates of a pair in
    one; a start after the end wraps over the new year); ``nearest`` chooses only the
    pairs that join a scene to one of its n nearest dates; ``bridges`` adds the yearly
    bridges of 365 plus or minus this many days; ``connect`` adds the fewest pairs that
    join the components of each track (shortest in time, then in baseline).

    The network designs of ``Tarvel_network`` (with any of them, a pair meeting the
    conditions is chosen when a design takes it): ``sequential`` (each scene with its n
    next scenes in time), ``star`` (every scene with this scene id or date
    ``YYYYMMDD``), ``delaunay`` (the triangulation in the time-baseline plane, each axis
    scaled by its range over the track), ``spanning_tree`` (the minimum spanning tree by
    1 - modelled coherence where the figures are given, else by the scaled length),
    ``hierarchy`` (``(days, metres)`` limits, a pair within any of them).
    ``exclude_scenes`` (ids or dates), ``exclude_pairs`` and ``include_pairs``
    (``"FIRST:SECOND"`` or ``"YYYYMMDD_YYYYMMDD"``) leave scenes and pairs out, or
    always take pairs: a text is the option's value (entries separated by commas,
    trimmed), a list of texts the option given once for each.

    Before choosing, the conditions are checked against the whole table as
    ``Tarvel_network`` checks them: a design needs pairs, and the ``star`` and every
    entry of the lists must name something in some track (a scene by id or date; a pair
    of the table by the names of its two scenes).

    What is chosen on each track is logged as ``Tarvel_network``'s ``MESSAGE`` lines;
    components that ``connect`` cannot join are issued as a ``TarvelWarning``.

    Returns
    -------
    Network
        The chosen pairs in table order (a structured array that also keeps ``pairs``
        and the ``conditions``): the fields of ``pairs`` and ``reason`` (the
        reasons each was chosen, ``limits``, ``nearest``, ``bridge``, ``joining``,
        ``sequential``, ``star``, ``delaunay``, ``tree``, ``hierarchy``, ``list``
        joined by ``;``) and ``component`` (its component in its track, numbered from 0
        by the earliest scene).

    Raises
    ------
    ValueError
        A condition that ``Tarvel_network``'s option refuses, with the option's text of
        what it expects: not finite (also beyond any double, ``2**1024``), negative, a
        coherence above 1, a bridge tolerance above 182 days, ``nearest`` or
        ``sequential`` not a whole number from 1 to the program's largest; a hierarchy
        limit that is not a number of at least 0, more than 64 of them; a season that is
        not ``MMDD-MMDD``; a pair that is no pair; a baseline that is not finite.
    TypeError
        A condition that is not a number; ``connect``, ``delaunay`` or ``spanning_tree``
        not ``True`` or ``False``; ``star`` not a text; ``seasons`` or a list that is
        not a text or a list of texts; ``hierarchy`` not a list of ``(days, metres)``
        pairs of numbers; ``pairs`` that is neither an array of ``SEARCH_FIELDS`` nor a
        path.
    TarvelError
        A result table or detail table that cannot be read (``read_result_table``); a
        design over a table without pairs, a ``star`` or a list entry that names nothing
        in the table: ``Tarvel_network``'s line and status (the table named by its path,
        or ``pairs`` for an array).
    """
    table = None
    if isinstance(pairs, (str, os.PathLike)):
        table = _path(pairs, "pairs")
        pairs = read_result_table(pairs, detail)
    elif detail is not None:
        raise ValueError("detail is for a result table given by its path")
    if not isinstance(pairs, np.ndarray) or pairs.dtype.names is None or \
            not set(SEARCH_FIELDS) <= set(pairs.dtype.names):
        raise TypeError("pairs must be the array search() or read_result_table() returns, or a path")
    if isinstance(seasons, str):
        seasons = [seasons]
    elif isinstance(seasons, (bytes, dict)) or not hasattr(seasons, "__iter__"):
        raise TypeError(f"seasons must be texts MMDD-MMDD, not {type(seasons).__name__}")
    seasons = list(seasons)
    for s in seasons:
        if not isinstance(s, str):
            raise TypeError(f"seasons must be texts MMDD-MMDD, not {type(s).__name__}")
    if star is not None and not isinstance(star, str):
        raise TypeError(f"star must be a scene id or a date YYYYMMDD (str), not {type(star).__name__}")
    if star is not None and "\0" in star:
        raise ValueError("star must be a text without NUL characters")
    for name in ("bpara", "bperp"):
        finite = np.isfinite(pairs[name])
        if not finite.all():
            raise ValueError(f"pair {int(np.argmin(finite))}: {name} {pairs[name][~finite][0]!r} is not a finite number")
    times = {}
    for name in _TIME:
        values = pairs[name].astype("datetime64[ms]")
        if np.isnat(values).any():
            raise ValueError(f"pair {int(np.argmax(np.isnat(values)))}: time 'NaT' is not a time")
        times[name] = values.astype(np.int64).tolist()
    table = "pairs" if table is None else table
    conditions = dict(max_days=max_days, max_bperp=max_bperp, max_ratio=max_ratio, min_coherence=min_coherence,
                      seasons=tuple(seasons), nearest=nearest, bridges=bridges, connect=connect, sequential=sequential,
                      star=star, delaunay=delaunay, spanning_tree=spanning_tree,
                      hierarchy=tuple(hierarchy) if isinstance(hierarchy, list) else hierarchy,
                      exclude_scenes=exclude_scenes, exclude_pairs=exclude_pairs, include_pairs=include_pairs)
    columns = {name: pairs[name].tolist() for name in ("no", "rsp", "frame", "direction", "master_id", "slave_id",
                                                         "bpara", "bperp", "critical_baseline",
                                                         "bperp_critical_ratio", "coherence")}
    columns.update(times)
    answer = _call(_tarvel.select_network, columns, _condition_arguments(conditions), table)
    reasons, component = answer["reasons"], answer["component"]
    chosen = reasons != 0
    texts = [_tarvel.reason_text(int(r)) for r in reasons[chosen]]
    dtype = pairs.dtype.descr + [("reason", f"U{max([1] + [len(t) for t in texts])}"), ("component", np.int64)]
    out = np.empty(int(chosen.sum()), dtype=dtype)
    for name in pairs.dtype.names:
        out[name] = pairs[name][chosen]
    out["reason"] = texts
    out["component"] = component[chosen]
    network = out.view(Network)
    network.pairs = pairs.copy()  # kept as chosen from, whatever becomes of the caller's array
    network.conditions = conditions
    return network


def _condition_arguments(c: dict) -> dict:
    """``select_network``'s conditions as the C++ part takes them (by their keywords, in
    the order the option reader takes them), checked in the order of the keywords as
    ``Tarvel_network``'s options check them (TypeError, ValueError with the option's
    text)."""
    limits = {name: _limit(c[name], name)
              for name in ("max_days", "max_bperp", "max_ratio", "min_coherence", "nearest", "bridges")}
    connect = _flag(c["connect"], "connect")
    sequential = _limit(c["sequential"], "sequential")
    delaunay, spanning_tree = _flag(c["delaunay"], "delaunay"), _flag(c["spanning_tree"], "spanning_tree")
    arguments = {"hierarchy": _limit_steps(c["hierarchy"])}
    for name in ("exclude_scenes", "exclude_pairs", "include_pairs"):
        arguments[name] = _list_texts(c[name], name)
    arguments.update(sequential=sequential, star=c["star"], delaunay=delaunay, spanning_tree=spanning_tree)
    arguments.update(limits)
    arguments.update(connect=connect, seasons=list(c["seasons"]))
    return arguments


#: Fields of ``import_umm_g``'s scenes: those of ``read_catalogue`` and the scene's
#: polarisation, platform and granule name.
IMPORT_FIELDS: tuple[str, ...] = CATALOGUE_FIELDS + ("polarization", "platform", "granule_ur")


class Imported(NamedTuple):
    """What ``import_umm_g`` read: the scenes and the mode table they need."""

    scenes: np.ndarray
    """The catalogue rows, a structured array with the fields ``IMPORT_FIELDS``."""
    mode_table: str
    """The observation mode table's text with the rows the scenes' beam table numbers
    need appended (write it where ``search``'s ``mode_table`` reads it)."""


def import_umm_g(paths: Union[str, os.PathLike, Sequence[Union[str, os.PathLike]]], *,
                 mode_table: Optional[Union[str, os.PathLike]] = "./lib/ondrel_table.dat") -> Imported:
    """Scenes from public archive metadata (UMM-G JSON of ALOS-2 and Sentinel-1
    granules), read as ``Tarvel_import`` reads them, in process and without writing a
    file.

    ``paths`` is one file or several (a CMR search page in the ``umm_json`` form, a
    single record or item, or an array of them). Beam table numbers are given as
    ``Tarvel_import`` gives them, from the mode table ``mode_table`` (``None``, or a file
    not there yet in a directory that is: an empty table; its rows are never changed,
    rows for new combinations are added from number 100 on); the grown table's text is
    returned, nothing is written.

    A record that cannot make a sound row is skipped with the importer's ``WARNING``
    line (a ``TarvelWarning``); the counts and the rows added to the mode table are
    logged as ``MESSAGE`` lines.

    Returns
    -------
    Imported
        ``(scenes, mode_table)``: the rows of every file in order as a structured array
        of ``IMPORT_FIELDS`` (the catalogue columns as ``read_catalogue`` gives them),
        and the mode table's text.

    Raises
    ------
    TarvelError
        A file that cannot be read, is not JSON or holds no UMM-G records, no row
        written at all: the importer's message.
    TypeError
        A path that is not a path.
    """
    if not hasattr(_tarvel, "import_umm_g"):
        raise TarvelError("ERROR : the module was built without the archive importer (simdjson)\n", 1)
    if isinstance(paths, (str, os.PathLike)):
        paths = [paths]
    names = [_path(p, "paths") for p in paths]
    table_path = "" if mode_table is None else _path(mode_table, "mode_table")
    answer = _call(_tarvel.import_umm_g, names, table_path)
    return _imported(answer)


def _imported(answer: dict) -> Imported:
    columns = {name: answer[name] for name in IMPORT_FIELDS}
    columns["time"] = np.array(answer["time"], dtype="datetime64[ms]")
    return Imported(_structured(columns, IMPORT_FIELDS, floats={"lat", "lon"}, ints=set()), answer["mode_table"])


def search_archive(mission: str, *, path: Optional[int] = None, frame: Optional[int] = None,
                   direction: Optional[str] = None, beam_mode: Optional[str] = None,
                   polarisation: Optional[str] = None, start: Optional[str] = None, end: Optional[str] = None,
                   point: Optional[Sequence[float]] = None, bbox: Optional[Sequence[float]] = None,
                   collections: Optional[Sequence[str]] = None,
                   mode_table: Optional[Union[str, os.PathLike]] = "./lib/ondrel_table.dat",
                   search_url: Optional[str] = None, timeout: int = 60,
                   pages_dir: Optional[Union[str, os.PathLike]] = None) -> Imported:
    """Scenes of one stack or area from the archive's open granule search (NASA's CMR,
    no account needed), asked and imported as ``Tarvel_import --search`` does, in
    process: the same conditions, paging, retries and refusals, and the same answer as
    ``import_umm_g`` gives for the pages the search received.

    ``mission`` is ``"ALOS-2"`` or ``"Sentinel-1"``; the conditions are those of
    ``Tarvel_import --search`` (``path``, ``frame``, ``direction`` ``"A"`` or ``"D"``,
    ``beam_mode``, ``polarisation``, ``start`` and ``end`` as ``YYYY-MM-DD`` or
    ``YYYY-MM-DDThh:mm:ssZ``, ``point`` ``(lon, lat)`` or ``bbox`` ``(west, south,
    east, north)``, ``collections`` short names instead of the mission's).
    ``search_url`` is the service's base address (default ``TARVEL_CMR_URL``, else
    ``https://cmr.earthdata.nasa.gov/search``); ``timeout`` the longest wait for one
    answer, in seconds. Nothing is written but, when ``pages_dir`` is given, every page
    received (``page_0001.json``, ...) and the query (``query.txt``) there, as
    ``Tarvel_import`` keeps them.

    Raises
    ------
    TarvelError
        A condition that is not sound, a search that failed (no answer in time, an HTTP
        error, a page cut short or not JSON) or no row written: the importer's message.
    """
    if not hasattr(_tarvel, "search_umm_g"):
        raise TarvelError("ERROR : the module was built without the archive importer (simdjson)\n", 1)
    def whole(value: Any, name: str, low: int, high: int) -> Optional[int]:
        if value is None:
            return None
        if isinstance(value, bool) or not isinstance(value, (int, np.integer)):
            raise TypeError(f"{name} must be an int, not {type(value).__name__}")
        if not low <= int(value) <= high:
            raise ValueError(f"{name} must be {low} to {high}")
        return int(value)

    def texts(value: Any, name: str) -> str:
        if value is None:
            return ""
        if not isinstance(value, str) or "\0" in value:
            raise TypeError(f"{name} must be a str without NUL (or None)")
        return value

    url = _tarvel.archive_search_url(
        texts(search_url, "search_url"), texts(mission, "mission"),
        [texts(c, "collections") for c in (collections or [])], whole(path, "path", 0, 999),
        whole(frame, "frame", 0, 9999), texts(direction, "direction"), texts(beam_mode, "beam_mode"),
        texts(polarisation, "polarisation"), texts(start, "start"), texts(end, "end"),
        [float(x) for x in point] if point is not None else [], [float(x) for x in bbox] if bbox is not None else [])
    table_path = "" if mode_table is None else _path(mode_table, "mode_table")
    if pages_dir is not None:
        pages_dir = _path(pages_dir, "pages_dir")
    # The pages are named in messages as Tarvel_import names them: by their files.
    answer = _call(_tarvel.search_umm_g, url, whole(timeout, "timeout", 1, 3600), table_path,
                   [os.path.join(pages_dir, f"page_{i:04d}.json") if pages_dir is not None else f"page {i}"
                    for i in range(1, 1001)])
    if pages_dir is not None:
        os.makedirs(pages_dir, exist_ok=True)
        for i, page in enumerate(answer["pages"], 1):
            with open(os.path.join(pages_dir, f"page_{i:04d}.json"), "wb") as f:
                f.write(page)
        with open(os.path.join(pages_dir, "query.txt"), "w") as f:
            f.write(url + "\n")
    return _imported(answer)


def _pair_columns(pairs: np.ndarray) -> dict:
    """The columns of an array of ``SEARCH_FIELDS`` as the C++ part takes them (times
    in ms from 1970-01-01, texts as str)."""
    columns = {}
    for name in SEARCH_FIELDS:
        values = pairs[name]
        if name in _TIME:
            values = values.astype("datetime64[ms]")
            if np.isnat(values).any():
                raise ValueError(f"pair {int(np.argmax(np.isnat(values)))}: time 'NaT' is not a time")
            columns[name] = values.astype(np.int64).tolist()
        elif name in _INT:
            columns[name] = np.asarray(values, dtype=np.int64).tolist()
        elif name in _FLOAT:
            columns[name] = np.asarray(values, dtype=np.float64).tolist()
        else:
            columns[name] = [str(v) for v in values]
    return columns


def _pairs_of(result: Any, name: str = "result") -> tuple[np.ndarray, Optional[list]]:
    """The pairs of a result (an array of ``SEARCH_FIELDS``, a ``Network``, or a result
    table's path) and, for a network, which of them it chose."""
    if isinstance(result, (str, os.PathLike)):
        result = read_result_table(result)
    if isinstance(result, Network) and result.pairs is not None:
        chosen_keys = set(zip(result["no"].tolist(), result["master_id"].tolist(), result["slave_id"].tolist()))
        pairs = result.pairs
        chosen = [key in chosen_keys for key in zip(pairs["no"].tolist(), pairs["master_id"].tolist(),
                                                    pairs["slave_id"].tolist())]
        return pairs, chosen
    if not isinstance(result, np.ndarray) or result.dtype.names is None or \
            not set(SEARCH_FIELDS) <= set(result.dtype.names):
        raise TypeError(f"{name} must be what search(), read_result_table() or select_network() returns, or a path")
    return result, None


def write_lists(network: "Network", kinds: Union[str, Sequence[str]], directory: Union[str, os.PathLike], *,
                stem: str = "{id}") -> list[str]:
    """The pair lists that processing tools read, of a network ``select_network`` chose,
    written into ``directory`` by the writer of ``Tarvel_network --lists``: the same
    files, byte for byte, as ``Tarvel_network`` writes with the same conditions and
    ``--lists kinds --stem stem`` on the same pairs.

    ``kinds`` is ``"all"``, or names (a list, or one text separated by commas) of
    ``date12`` (MintPy's date12 list), ``alos`` (ISCE2 alosStack's dates and pairs),
    ``intf`` (GMTSAR's intf.in, scene stems made with ``stem``: ``{id}`` the scene id,
    ``{date}`` its date), ``hyp3`` (ASF HyP3 job requests), ``miaplpy`` (MiaplPy's list
    of interferograms), ``indexes`` and ``signed`` (the pairs with signed baselines); see
    ``docs/Tarvel_network.md``, PAIR LISTS. Each list is per track,
    ``<track>_<list file>``; the directory is made when missing, and every file is
    written whole, all of them or none. Pairs left out of job requests (scenes that are
    no Sentinel-1 IW SLC granule) are said as a ``TarvelWarning``.

    Returns
    -------
    list of str
        The paths of the files written.

    Raises
    ------
    TypeError
        ``network`` is not what ``select_network`` returns.
    ValueError
        Unknown kinds, a stem without ``{id}`` or ``{date}`` or with ``:``.
    TarvelError
        A directory or file that cannot be written (nothing is then written).
    """
    if not isinstance(network, Network) or network.pairs is None:
        raise TypeError("network must be what select_network() returns")
    if not isinstance(kinds, str):
        kinds = ",".join(_text(k, "kinds") for k in kinds)
    pairs, chosen = _pairs_of(network, "network")
    answer = _call(_tarvel.write_lists, _pair_columns(pairs), chosen, kinds, _text(stem, "stem"),
                   _path(directory, "directory"), _condition_arguments(network.conditions))
    return list(answer["files"])


def _footprints(footprints: Any) -> tuple[dict, str]:
    """Footprints as the C++ part takes them: texts by scene id, or a footprint table's
    path."""
    if footprints is None:
        return {}, ""
    if isinstance(footprints, (str, os.PathLike)):
        return {}, _path(footprints, "footprints")
    if isinstance(footprints, Imported):
        footprints = footprints.scenes
    if isinstance(footprints, np.ndarray):
        if footprints.dtype.names is None or not {"id", "footprint"} <= set(footprints.dtype.names):
            raise TypeError("footprints must be a catalogue array with the fields id and footprint")
        texts: dict = {}
        for scene_id, text in zip(footprints["id"].tolist(), footprints["footprint"].tolist()):
            texts.setdefault(str(scene_id), "" if text is None else str(text))
        return texts, ""
    if isinstance(footprints, Mapping):
        return {str(k): str(v) for k, v in footprints.items()}, ""
    raise TypeError("footprints must be a catalogue array, a mapping of scene ids to footprints, or the path "
                    f"of a footprint table, not {type(footprints).__name__}")


def to_geojson(result: Any, footprints: Any = None) -> str:
    """The scenes and tracks of a result, or of a network, on a map: RFC 7946 GeoJSON
    as ``Tarvel_plot --geojson`` (for pairs) and ``Tarvel_network --geojson`` (for a
    network) write it, by the same writer.

    ``result`` is what ``search`` or ``read_result_table`` returns, a result table's
    path, or what ``select_network`` returns (the map then gives each scene its
    component and chosen pairs). ``footprints`` gives the scenes' footprints: the scenes
    of ``import_umm_g``, ``search_archive`` or ``read_catalogue`` (their ``footprint``
    field), a mapping of scene ids to footprint texts, or the path of a footprint table
    (``Out_Footprints``); a scene without one is drawn at its centre. A footprint that
    cannot be drawn is said as a ``TarvelWarning``.

    One feature a track (the outline of its scenes, its scene and pair counts and date
    span), then one a scene (its footprint polygon, else its centre point; its id,
    date, track, perpendicular baseline to the track's reference and pair count);
    longitude and latitude, counter-clockwise rings, polygons that cross the
    antimeridian cut in two (*docs/file-formats.md*, "The scene map").
    """
    pairs, chosen = _pairs_of(result)
    texts, table = _footprints(footprints)
    return _call(_tarvel.map_geojson, _pair_columns(pairs), chosen, texts, table)["text"]


def write_geojson(path: Union[str, os.PathLike], result: Any, footprints: Any = None) -> None:
    """``to_geojson(result, footprints)`` written into ``path``, whole or not at all."""
    text = to_geojson(result, footprints)
    _tarvel.write_file(_path(path, "path"), text.encode("utf-8"))


_STATE_COLUMNS = ("x", "y", "z", "vx", "vy", "vz")


def to_dataframe(array: np.ndarray) -> Any:
    """A pandas DataFrame of any of the module's arrays (``search``, ``read_result_table``,
    ``select_network``, ``read_catalogue``, ``import_umm_g``'s scenes): one column per
    field, in order; the six numbers of ``state`` as ``state_x``, ``state_y``,
    ``state_z`` (km) and ``state_vx``, ``state_vy``, ``state_vz`` (km/s). pandas is
    imported here: the module does not need it otherwise.

    Raises
    ------
    ImportError
        pandas is not installed (Debian package python3-pandas).
    """
    try:
        import pandas
    except ImportError as error:
        raise ImportError("to_dataframe needs pandas (pip install pandas, or Debian's python3-pandas)") from error
    if isinstance(array, Imported):
        array = array.scenes
    if not isinstance(array, np.ndarray) or array.dtype.names is None:
        raise TypeError("array must be a structured array of the module")
    data = {}
    for name in array.dtype.names:
        column = np.asarray(array[name])
        if column.ndim == 2:
            for k in range(column.shape[1]):
                suffix = _STATE_COLUMNS[k] if column.shape[1] == len(_STATE_COLUMNS) else str(k)
                data[f"{name}_{suffix}"] = column[:, k]
        else:
            data[name] = column
    return pandas.DataFrame(data)


def to_geodataframe(result: Any, footprints: Any = None) -> Any:
    """A GeoPandas GeoDataFrame (CRS EPSG:4326) of the map ``to_geojson`` writes of a
    result or network (one row a track, then one a scene), or of the scenes of a
    catalogue array (``import_umm_g``, ``search_archive``, ``read_catalogue``; one row a
    scene, its footprint or else its centre, with its fields). geopandas is imported
    here: the module does not need it otherwise.

    Raises
    ------
    ImportError
        geopandas is not installed (Debian package python3-geopandas).
    """
    try:
        import geopandas
    except ImportError as error:
        raise ImportError("to_geodataframe needs geopandas (pip install geopandas, or Debian's "
                          "python3-geopandas)") from error
    if isinstance(result, Imported):
        result = result.scenes
    if isinstance(result, np.ndarray) and result.dtype.names is not None and "footprint" in result.dtype.names \
            and "master_id" not in result.dtype.names:
        if footprints is not None:
            raise ValueError("footprints is for pairs; catalogue scenes carry their own")
        frame = to_dataframe(result).drop(columns=["footprint"])
        geometries = [json.loads(_tarvel.scene_geometry(str(f or ""), float(lon), float(lat)))
                      for f, lon, lat in zip(result["footprint"], result["lon"], result["lat"])]
        features = [{"type": "Feature", "geometry": g, "properties": {}} for g in geometries]
        shapes = geopandas.GeoDataFrame.from_features(features, crs="EPSG:4326").geometry
        return geopandas.GeoDataFrame(frame, geometry=shapes.values, crs="EPSG:4326")
    collection = json.loads(to_geojson(result, footprints))
    return geopandas.GeoDataFrame.from_features(collection["features"], crs="EPSG:4326")


# The page explorer's view (its URL fragment) of explore()'s conditions: the names of
# Tarvel_network's options.
_VIEW_VALUES = {"max_days": "max-days", "max_bperp": "max-bperp", "max_ratio": "max-ratio",
                "min_coherence": "min-coherence", "nearest": "nearest", "bridges": "bridges",
                "sequential": "sequential"}
_VIEW_FLAGS = {"connect": "connect", "delaunay": "delaunay", "spanning_tree": "spanning-tree"}
_VIEW_LISTS = {"exclude_scenes": "exclude-scenes", "exclude_pairs": "exclude-pairs",
               "include_pairs": "include-pairs"}


def _number_text(value: float) -> str:
    return str(int(value)) if isinstance(value, (int, np.integer)) else repr(float(value))


def _view_text(conditions: dict) -> str:
    quote = lambda text: urllib.parse.quote(text, safe="")  # noqa: E731
    parts = []
    for name, value in conditions.items():
        if value is None or value is False or (not isinstance(value, str) and isinstance(value, Sequence)
                                                and len(value) == 0):
            continue
        if name == "track":
            parts.append("track=" + quote(_text(value, "track")))
        elif name == "reference":
            parts.append("ref=" + quote(_text(value, "reference")))
        elif name in _VIEW_VALUES:
            _limit(value, name)
            parts.append(_VIEW_VALUES[name] + "=" + quote(_number_text(value)))
        elif name in _VIEW_FLAGS:
            if value is not True:
                raise TypeError(f"{name} must be True or False, not {value!r}")
            parts.append(_VIEW_FLAGS[name] + "=1")
        elif name == "seasons":
            for season in [value] if isinstance(value, str) else value:
                parts.append("season=" + quote(_text(season, "seasons")))
        elif name == "star":
            parts.append("star=" + quote(_text(value, "star")))
        elif name == "hierarchy":
            parts.append("hierarchy=" + quote(",".join(f"{_number_text(d)}:{_number_text(m)}" for d, m in value)))
        elif name == "coherence_model":
            if isinstance(value, str) or len(value) != 3:
                raise ValueError("coherence_model must be (g0, ginf, tau)")
            parts.append("coherence-model=" + quote(",".join(_number_text(v) for v in value)))
        elif name in _VIEW_LISTS:
            items = [value] if isinstance(value, str) else list(value)
            parts.append(_VIEW_LISTS[name] + "=" + quote(",".join(_text(v, name) for v in items)))
        else:
            raise TypeError(f"explore() got an unexpected condition '{name}'")
    return "&".join(parts)


class Explorer:
    """The page explorer of a result, as ``explore`` makes it: the single HTML file
    ``Tarvel_plot --html`` writes, opening with the conditions given. In a notebook it
    shows itself (``_repr_html_``) in a sandboxed frame; ``save(path)`` writes the page,
    ``html`` is its text."""

    #: The height of the frame a notebook shows, in CSS pixels.
    height = 780

    def __init__(self, page: bytes) -> None:
        self._page = page

    @property
    def html(self) -> str:
        """The page's text."""
        return self._page.decode("utf-8")

    def _repr_html_(self) -> str:
        # The page in its own frame, from its text (srcdoc): sandboxed, scripts allowed
        # (the page's own, under its content security policy) and downloads (its
        # network.csv and date lists), nothing else of the notebook's.
        return ('<iframe title="Tarvel explorer" sandbox="allow-scripts allow-downloads" '
                f'style="width: 100%; height: {int(self.height)}px; border: 1px solid #ccc" '
                f'srcdoc="{html.escape(self.html, quote=True)}"></iframe>')

    def save(self, path: Union[str, os.PathLike]) -> None:
        """Writes the page into ``path`` (whole or not at all), to open in a browser."""
        _tarvel.write_file(_path(path, "path"), self._page)


def explore(result: Any, detail: Optional[Union[str, os.PathLike]] = None, *, title: Optional[str] = None,
            **conditions: Any) -> Explorer:
    """The page explorer of a result inside a notebook: the page ``Tarvel_plot --html``
    writes (*docs/explorer.md*), where each track's network is chosen with
    ``Tarvel_network``'s conditions, pairs are added and removed by a click, and the
    network is saved as ``Tarvel_network`` writes it.

    ``result`` is what ``search`` or ``read_result_table`` returns (written into the
    page as ``Tarvel`` writes its result table and detail table), the path of a result
    table (with ``detail``, its detail table's path; the files as they are), or what
    ``select_network`` returns (its pairs, opening with its conditions). ``title``
    names pairs given as an array on the page (default ``"search result"``; a table
    given by its path is named by its file's name, as ``Tarvel_plot --html`` names it).

    ``conditions`` are those the page opens with, by ``select_network``'s names:
    ``max_days``, ``max_bperp``, ``max_ratio``, ``min_coherence``, ``seasons``,
    ``nearest``, ``bridges``, ``connect``, ``sequential``, ``star``, ``delaunay``,
    ``spanning_tree``, ``hierarchy``, ``exclude_scenes``, ``exclude_pairs``,
    ``include_pairs``, and ``coherence_model`` (``(g0, ginf, tau)``), ``track`` (the
    track shown, ``track_<path>_<direction>_<frame>``) and ``reference`` (its reference
    scene). The page's network for them is ``select_network``'s and ``Tarvel_network``'s.

    Returns
    -------
    Explorer
        Shown inline by a notebook; ``save(path)`` writes the page.

    Raises
    ------
    TarvelError
        The module was built without the page (emscripten), the table is larger than a
        page holds, or a file cannot be read.
    TypeError, ValueError
        A condition the page does not know, or a value ``select_network`` refuses.
    """
    if isinstance(result, Network) and result.pairs is not None:
        merged = {k: v for k, v in result.conditions.items()}
        merged.update(conditions)
        conditions, result = merged, result.pairs
    view = _view_text(conditions)
    if isinstance(result, (str, os.PathLike)):
        path = _path(result, "result")
        page = _tarvel.page_of_files(path, "" if detail is None else _path(detail, "detail"), view)
        return Explorer(page)
    if detail is not None:
        raise ValueError("detail is for a result table given by its path")
    pairs, _ = _pairs_of(result)
    columns = _pair_columns(pairs)
    page = _tarvel.page_of_texts("search result" if title is None else _text(title, "title"),
                                 _tarvel.result_table_text(columns), _tarvel.detail_table_text(columns), len(pairs),
                                 view)
    return Explorer(page)
