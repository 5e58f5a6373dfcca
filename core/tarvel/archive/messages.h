// Every text of the import of archive records and of Tarvel_import, the program over it,
// in one place. Formats are checked by the compiler where they are used (printf-style,
// -Wformat=2).
#pragma once

namespace tarvel::archive::msg {

// Holds the printf formats for what an import reports, so a reporter names a text and supplies
// arguments in the order and types of its conversions. Complete messages end in a line end;
// fragments do not, because they are formatted first and then fill a %s of another text. The
// condition phrases go into bad_condition, the search_short_ texts into search_incomplete, and the
// texts of the namespace why into the last %s of skipped or the brackets of footprint_left_out.
// Changing a conversion therefore means changing the call that feeds it.
inline constexpr char usage[] =
    "Usage : Tarvel_import [--out DIR] [--table FILE] FILE...\n"
    "        Tarvel_import --search MISSION [CONDITION...] [--name NAME] [--out DIR]\n"
    "                      [--table FILE] [--search-url URL] [--timeout SECONDS]\n"
    "\n"
    "Reads UMM-G granule records of ALOS-2 and Sentinel-1 scenes (CMR search response\n"
    "pages in the umm_json form, single records, or arrays of them) and writes one scene\n"
    "catalogue file per input file into DIR, named after the input file with the\n"
    "extension .csv, for Tarvel to read. The beam table number of each scene is taken\n"
    "from the observation mode table FILE, which gets a row for every combination of\n"
    "mode, polarisation (and, for ALOS-2, off-nadir angle) it does not hold yet.\n"
    "\n"
    "Options:\n"
    "  --out DIR      inventory directory to write into (default ./inventry; made when\n"
    "                 missing)\n"
    "  --table FILE   observation mode table (default ./lib/ondrel_table.dat; made when\n"
    "                 missing and its directory exists)\n"
    "  --search MISSION  ask the archive's open granule search (NASA's CMR) for the\n"
    "                 records of MISSION (ALOS-2 or Sentinel-1) that meet the conditions,\n"
    "                 every page of its answer, and import them into DIR/NAME.csv; the\n"
    "                 pages are kept in DIR/NAME.pages/. Conditions:\n"
    "    --path N --frame N        path (0-999) and frame (0-9999)\n"
    "    --direction A|D           ascending or descending\n"
    "    --beam-mode MODE          beam mode (IW, WBD, ...; for ALOS-2 also SM1..WD2)\n"
    "    --polarisation POL        polarisation (HH, HH+HV, VV+VH, ...)\n"
    "    --start TIME --end TIME   time range, YYYY-MM-DD or YYYY-MM-DDThh:mm:ssZ (UTC)\n"
    "    --point LON,LAT           scenes over a point\n"
    "    --bbox W,S,E,N            scenes meeting a box (degrees)\n"
    "    --collection NAME         a collection short name instead of the mission's\n"
    "  --name NAME    the catalogue's name (default from mission, path and frame:\n"
    "                 alos2_p161_f3150)\n"
    "  --search-url URL  the search service (default https://cmr.earthdata.nasa.gov/search,\n"
    "                 or the environment variable TARVEL_CMR_URL)\n"
    "  --timeout SECONDS  the longest wait for one answer (default 60)\n"
    "  --help         show this text and end\n"
    "  --version      show the version and end\n"
    "\n"
    "A record that cannot make a sound catalogue row is skipped with a WARNING line; the\n"
    "run ends with a line of counts, and with status 0 when at least one row was written.\n"
    "Files are written whole or not at all.\n";
inline constexpr char version[] = "Tarvel_import %s\n";

inline constexpr char unknown_option[] = "ERROR : unknown option '%s' (see Tarvel_import --help)\n";
inline constexpr char option_needs_value[] = "ERROR : option %s needs a value\n";
inline constexpr char no_input[] = "ERROR : no input file (see Tarvel_import --help)\n";
// Output names keep only the input's name with the extension .csv, so a/p1.json and b/p1.json both
// lead to DIR/p1.csv, and one catalogue would replace the other.
inline constexpr char same_output[] = "ERROR : input files '%s' and '%s' would both write '%s'\n";
inline constexpr char cannot_read[] = "ERROR : cannot read file '%s' : %s\n";
inline constexpr char not_json[] = "ERROR : file '%s' is not JSON : %s\n";
inline constexpr char not_umm_g[] = "ERROR : file '%s' holds no UMM-G granule records\n";
inline constexpr char cannot_write_dir[] = "ERROR : cannot write directory '%s' : %s\n";
inline constexpr char cannot_write_file[] = "ERROR : cannot write file '%s' : %s\n";
inline constexpr char table_unreadable[] = "ERROR : cannot open file '%s' : %s\n";
inline constexpr char nothing_written[] = "ERROR : no catalogue row written\n";

// The archive search (tarvel/archive/archive_search.h) and Tarvel_import --search.
inline constexpr char search_unavailable[] =
    "ERROR : this Tarvel_import was built without HTTP (libcurl): --search is not available\n";
inline constexpr char search_with_files[] = "ERROR : --search takes no input files ('%s')\n";
inline constexpr char condition_without_search[] = "ERROR : option %s needs --search\n";
inline constexpr char unknown_mission[] = "ERROR : unknown mission '%s' (ALOS-2 or Sentinel-1)\n";
// Takes the option, the value given and a phrase for what was wanted: --path, 1000 and path_number
// give "ERROR : --path '1000' is not a path number 0 to 999".
inline constexpr char bad_condition[] = "ERROR : %s '%s' is not %s\n";
// What bad_condition says a condition must be.
inline constexpr char path_number[] = "a path number 0 to 999";
// The limits are plain text here and again in usage, so a changed range has to be changed in both
// as well as in the check.
inline constexpr char frame_number[] = "a frame number 0 to 9999";
inline constexpr char timeout_seconds[] = "a number of seconds 1 to 3600";
inline constexpr char point_and_box[] = "ERROR : give --point or --bbox, not both\n";
inline constexpr char bad_search_url[] = "ERROR : search service address '%s' is not an http:// or https:// address\n";
inline constexpr char search_failed[] = "ERROR : search request %s failed : %s\n";
// The status is %ld because libcurl hands out the response code as a long; an int argument would
// not match the format.
inline constexpr char search_refused[] = "ERROR : search service answered HTTP %ld to %s : %s\n";
// Mixes types: the status is a long, but the number of tries after it is an int.
inline constexpr char search_gave_up[] = "ERROR : search service answered HTTP %ld %d times to %s : giving up\n";
inline constexpr char search_page_not_json[] = "ERROR : search page %zu is not JSON : %s\n";
inline constexpr char search_page_not_umm_g[] = "ERROR : search page %zu holds no UMM-G granule records\n";
inline constexpr char search_page_too_large[] = "ERROR : search page %zu is larger than %zu bytes\n";
// The announced size is %s, unlike the %zu of search_page_too_large, so the header's text can be
// shown as it came, even with more digits than an integer type holds.
inline constexpr char search_page_announced_too_large[] =
    "ERROR : search page %zu is announced as %s bytes (Content-Length), more than the %zu a page may hold\n";
inline constexpr char search_too_many_pages[] = "ERROR : search answer has more than %zu pages : narrow the conditions\n";
// An answer that does not come to the records it claims, and why (search_short_*).
inline constexpr char search_incomplete[] = "ERROR : search got %ld records where it claims %ld (CMR-Hits) : %s\n";
// CMR gives this header with a page and expects it back in the request for the next one, so
// without it the search cannot go on. Inside search_incomplete it reads "ERROR : search got 2000
// records where it claims 4500 (CMR-Hits) : page 1 has no CMR-Search-After header to go on".
inline constexpr char search_short_no_search_after[] = "page %zu has no CMR-Search-After header to go on";
inline constexpr char search_short_empty_page[] = "page %zu holds no record";
// The number is the new claim of this page; the earlier one belongs in search_incomplete, so the
// two can be compared in one line.
inline constexpr char search_short_hits_changed[] = "page %zu claims %ld";
inline constexpr char search_short_beyond[] = "page %zu goes beyond the claim";
inline constexpr char search_retry[] = "MESSAGE : search service answered HTTP %ld : asking again in %ld s\n";
inline constexpr char search_query[] = "MESSAGE : search %s\n";
inline constexpr char search_done[] = "MESSAGE : search pages %zu, records %ld\n";
// The leading \r returns to the start of the terminal line and there is no line end, so each text
// overwrites the one before. Other output needs a line end first, or it runs on in the same line.
inline constexpr char search_progress[] = "\rsearch : page %zu, records %ld of %ld";
// For an answer whose total is not known. It is shorter than search_progress, so drawn over that
// text it would leave the old tail standing.
inline constexpr char search_progress_unknown[] = "\rsearch : page %zu, records %ld";
inline constexpr char search_pages_written[] = "MESSAGE : search pages kept in %s\n";

// The reason arrives as finished text, so a why format must be filled in first: "CENTER_LAT 95 is
// out of range" then follows the last colon.
inline constexpr char skipped[] = "WARNING : granule %s in %s is skipped : %s\n";
// The scene keeps its row here, since the footprint is an optional value; only the outline is
// lost.
inline constexpr char footprint_left_out[] =
    "WARNING : granule %s in %s : footprint left out (%s) : the scene is drawn at its centre\n";
// A whole line of its own and not a why reason, because it also names the table file, as its third
// argument.
inline constexpr char no_beam_number[] =
    "WARNING : granule %s in %s is skipped : no free beam table number in %s\n";

inline constexpr char table_busy[] = "MESSAGE : mode table %s is being grown by another import : waiting\n";
// Without a lock, two imports can read the same table, each add rows and write it back; the later
// write then drops the rows of the earlier one.
inline constexpr char table_not_locked[] =
    "WARNING : mode table %s cannot be locked (%s) : an import at the same time may lose its rows\n";
inline constexpr char table_created[] = "MESSAGE : mode table %s is made\n";
// One decimal shows the whole angle, as off-nadir angles are rounded to 0.1 degree beforehand. The
// format needs an angle for a Sentinel-1 row too, although it does not tell such rows apart.
inline constexpr char table_row_added[] = "MESSAGE : mode table %s : beam table number %d = %s %s %.1f\n";
inline constexpr char inventory_written[] = "MESSAGE : inventry file %s : %ld rows\n";
inline constexpr char counts[] = "MESSAGE : granules read %ld, rows written %ld, skipped %ld\n";

// Why a record is skipped: the reason the skip warning gives.
namespace why {
// %.*s takes two arguments, an int length and a pointer, so a name that has no terminating NUL can
// be printed: 10 and "CENTER_LAT..." give "no attribute CENTER_LAT". A size_t length has to be
// cast to int.
inline constexpr char no_attribute[] = "no attribute %.*s";
inline constexpr char no_value[] = "attribute %.*s has no value";
inline constexpr char not_number[] = "%.*s '%s' is not a number";
// Kept apart from not_number for text that has the form of a number but no finite double, such as
// 1e999.
inline constexpr char not_finite[] = "%.*s '%s' is not a finite number";
// %g keeps six significant digits: 161.5 is shown in full, but 1234567.5 appears as 1.23457e+06.
inline constexpr char not_whole[] = "%.*s %g is not a whole number";
// The value is printed as a double with %.0f, because converting one beyond the range of long to
// an integer would be undefined; only the limit is a long.
inline constexpr char whole_out_of_range[] = "%.*s %.0f is out of range 0 to %ld";
inline constexpr char no_platform[] = "no platform (Platforms[0].ShortName)";
inline constexpr char unknown_platform[] = "unknown platform '%s'";
inline constexpr char unknown_direction[] = "unknown orbit direction '%s'";
inline constexpr char unknown_mode[] = "unknown observation mode '%s'";
inline constexpr char no_alos2_mode[] = "no attribute OPERATIONAL_MODE or BEAM_MODE";
inline constexpr char unknown_beam_mode[] = "unknown beam mode '%s'";
inline constexpr char no_beam_mode[] = "no attribute BEAM_MODE";
inline constexpr char no_polarisation[] = "no attribute POLARIZATION";
inline constexpr char unknown_polarisation[] = "unknown polarisation '%s'";
inline constexpr char empty_polarisation[] = "POLARIZATION has no value";
inline constexpr char long_polarisation[] = "polarisation '%s' does not fit the mode table";
// The count found comes before the count expected: "has 2 values, 3 expected".
inline constexpr char value_count[] = "%.*s has %zu values, %zu expected";
inline constexpr char bad_state_time[] = "%.*s time '%s' is not a valid time";
// Metres taken for kilometres show up here: an orbit radius of 7000 km given as 7000000 prints as
// 7e+06 km.
inline constexpr char bad_position[] = "%.*s is %.6g km from the Earth's centre: not an orbit (wrong unit?)";
// Likewise, 7.5 km/s given in metres per second prints as 7500 km/s.
inline constexpr char bad_velocity[] = "%.*s is %.6g km/s: not an orbit's speed (wrong unit?)";
// The argument is the missing member's name, BeginningDateTime or EndingDateTime.
inline constexpr char no_time_range[] = "no TemporalExtent.RangeDateTime.%s";
inline constexpr char bad_time[] = "%s '%s' is not a valid time";
inline constexpr char no_id[] = "no GranuleUR or producer granule id";
// The id shown may be the producer granule id or the GranuleUR, since the scene id falls back to
// the latter; bad_granule_ur is about the GranuleUR itself.
inline constexpr char bad_id[] = "granule id '%s' cannot name a scene";
inline constexpr char bad_granule_ur[] = "GranuleUR '%s' cannot stand in a catalogue";
inline constexpr char no_attributes[] = "no AdditionalAttributes of a SAR scene";
// Six digits can hide a small excess: 90.0000001 prints as 90.
inline constexpr char lat_out_of_range[] = "CENTER_LAT %g is out of range";
inline constexpr char lon_out_of_range[] = "CENTER_LON %g is out of range";
inline constexpr char off_nadir_out_of_range[] = "OFF_NADIR_ANGLE %g is out of range";
inline constexpr char time_range_reversed[] = "EndingDateTime is before BeginningDateTime";
inline constexpr char time_range_long[] = "time range of %.0f s is too long for one scene";
// A position and a velocity make one orbit state only at the same instant; at 7.5 km/s, one second
// of difference is 7.5 km along the orbit.
inline constexpr char pre_times_differ[] = "SV_POSITION_PRE and SV_VELOCITY_PRE are of different times";
inline constexpr char post_times_differ[] = "SV_POSITION_POST and SV_VELOCITY_POST are of different times";
// Equal times count as out of order too, since two states at one instant span no time to
// interpolate over.
inline constexpr char states_out_of_order[] = "SV_POSITION_POST is not later than SV_POSITION_PRE";
inline constexpr char states_far_apart[] = "state vectors %.0f s apart";
// Zero Doppler is the moment when the line of sight to the centre is perpendicular to the
// velocity. Outside the two states the orbit would have to be extrapolated.
inline constexpr char zero_doppler_outside[] = "the centre's zero-Doppler time is not within the state vectors' span";
// Years 1000 to 9999 are those that fill the four digits of YYYY-MM-DD exactly. The arguments are
// the date, then the time.
inline constexpr char date_out_of_range[] =
    "the scene centre time %s %s is not of the catalogue's years 1000 to 9999";
inline constexpr char row_too_long[] = "its catalogue row is too long";
// Fits the brackets of footprint_left_out, so it costs the scene its outline and not its row.
inline constexpr char bad_footprint_point[] = "a point of GPolygons is not a Longitude and Latitude number";
// The limit is on the row's characters, not on the points; the point count comes first and only
// shows the cause.
inline constexpr char footprint_too_long[] = "%zu points make the catalogue row longer than %zu characters";
// From an orbit radius of 7000 km the horizon is about 2900 km away, so a centre much farther off
// means that position and centre do not belong together.
inline constexpr char centre_out_of_view[] = "the centre is %.0f km from the satellite: not in its view";
}  // namespace why

}  // namespace tarvel::archive::msg
