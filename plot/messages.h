// The message texts of the baseline plot and export program of its own (those of
// reading the tables and writing the exports are tarvel/tracks/messages.h).
#pragma once

namespace msg {
// Command line.
inline constexpr char usage[] =
    "Usage : Tarvel_plot [--max-days N] [--max-bperp M] [--detail FILE] [--out DIR] [--html FILE]\n"
    "                    [--geojson FILE [--footprints FILE]] [result-file]\n";
// --help: the usage line, then what the program does.
inline constexpr char help[] =
    "Reads a result table of Tarvel (default ./result.txt) and writes into DIR\n"
    "(default the current directory) one SVG baseline-time plot per track,\n"
    "track_<path>_<direction>_<frame>.svg, and the export pairs.csv and pairs.json.\n"
    "--max-days and --max-bperp hide pairs with a longer temporal baseline (days)\n"
    "or perpendicular baseline (m). --detail adds the pair figures of the run's detail\n"
    "table to the exports and the hover texts. --html FILE writes instead one\n"
    "self-contained HTML page to explore the table and choose its networks in a\n"
    "browser. --geojson FILE writes instead the map of the scenes and tracks as GeoJSON\n"
    "for GIS programs, each scene drawn by its footprint from --footprints FILE (the\n"
    "run's footprint table, Out_Footprints) or else at its centre. --version prints the\n"
    "version.\n";
inline constexpr char version[] = "Tarvel_plot %s\n";
inline constexpr char unknown_option[] = "ERROR : unknown option '%s'\n";
inline constexpr char missing_value[] = "ERROR : option '%s' needs a value\n";
inline constexpr char bad_limit[] = "ERROR : invalid value '%s' for %s (a number of at least 0 expected)\n";
inline constexpr char extra_argument[] = "ERROR : unexpected argument '%s'\n";
inline constexpr char needs_geojson[] = "ERROR : option '%s' needs --geojson FILE\n";

// Progress and results.
inline constexpr char wrote_plot[] =
    "MESSAGE : plot '%s' : %zu scenes, %zu of %zu pairs shown\n";
inline constexpr char wrote_map[] = "MESSAGE : map '%s' : %zu tracks, %zu scenes, %zu footprints\n";
inline constexpr char left_out[] =
    "WARNING : track %s : %zu scenes not joined to the reference scene %s are left out of the plot\n";

// Texts inside the plot.
inline constexpr char plot_title[] = "Track: path %d, %s, frame %d";
inline constexpr char x_axis_title[] = "Acquisition date";
inline constexpr char y_axis_title[] = "Perpendicular baseline to %s (m)";
inline constexpr char legend_reference[] = "Reference scene: %s";
inline constexpr char legend_scenes[] = "Scenes: %zu";
inline constexpr char legend_pairs[] = "Pairs shown: %zu of %zu";
inline constexpr char legend_max_days[] = "Max temporal baseline: %s days";
inline constexpr char legend_max_bperp[] = "Max perpendicular baseline: %s m";
inline constexpr char legend_no_max_days[] = "Max temporal baseline: none";
inline constexpr char legend_no_max_bperp[] = "Max perpendicular baseline: none";
inline constexpr char legend_left_out[] = "Not joined to the reference, left out: %zu";
inline constexpr char scene_title[] = "%s %s, %+.2f m";
inline constexpr char reference_title[] = "%s %s, reference";
inline constexpr char pair_title[] = "%s - %s: %ld days, Bperp %.2f m (row %s)";
inline constexpr char pair_figures[] = ", height of ambiguity %s, Bperp/Bc %.4f, modelled coherence %.2f";
inline constexpr char pair_joining[] = ", added to join components";
inline constexpr char pair_bridge[] = ", a yearly bridge";
inline constexpr char legend_network[] = "Pairs chosen: %zu of %zu";
inline constexpr char legend_components[] = "Components: %zu";
inline constexpr char legend_joining[] = "Joining pairs: %zu";
inline constexpr char legend_bridge[] = "Yearly bridge pairs: %zu";
inline constexpr char legend_not_drawn[] = "Chosen pairs not drawn: %zu (in the lists)";
inline constexpr char legend_not_drawn_why[] = "(their scenes have no baseline to the reference)";
}  // namespace msg
