// The message texts of choosing a network and writing its files, as Tarvel_network
// prints them (its usage and legend texts are the program's).
#pragma once

namespace tarvel::network::msg {
// The counts are printed with %zu and so have to be passed as std::size_t, and the track name as a
// C string. The arguments follow the order of the text.
inline constexpr char track_chosen[] = "MESSAGE : track %s : %zu of %zu pairs chosen, %zu components\n";
// All five figures are %zu, so two of them swapped by a caller would still compile and print. In
// order they are the pairs chosen, the pairs there are, the pairs added, the components that were
// joined and the components that result.
inline constexpr char track_joined[] =
    "MESSAGE : track %s : %zu of %zu pairs chosen, %zu of them added to join %zu components, %zu components\n";
inline constexpr char not_joined[] =
    "WARNING : track %s : %zu components stay apart (no pair of the table joins them)\n";
// write_network fills this with the row's pair number (an int), the path of the detail table and
// the text of the caught figures_error.
inline constexpr char cannot_remodel[] = "ERROR : the coherence of pair %d of '%s' cannot be modelled: %s\n";
inline constexpr char wrote_network[] = "MESSAGE : network '%s'\n";
// The expect_ texts have no level word and no line end because they become the last %s of
// bad_value. For instance --nearest x gives "ERROR : invalid value 'x' for --nearest (a whole
// number of at least 1 expected)".
inline constexpr char expect_non_negative[] = "a number of at least 0 expected";
inline constexpr char expect_coherence[] = "a number from 0 to 1 expected";
inline constexpr char expect_count[] = "a whole number of at least 1 expected";
inline constexpr char expect_tolerance[] = "a number of days from 0 to 182 expected";
inline constexpr char season_expected[] = "a window MMDD-MMDD is expected (months 01 to 12, days 01 to 31)";
// The 64 is spelled out here, while take_limit_step compares with k_max_limit_steps; the two have
// to be changed together.
inline constexpr char expect_limit_steps[] =
    "limits DAYS:METRES[,DAYS:METRES...] of numbers of at least 0 expected (at most 64)";
// This reason has a %s of its own, so it must be formatted with the entry it refuses before it
// goes into bad_value.
inline constexpr char expect_pair[] =
    "'%s' is no pair (FIRST:SECOND of scene ids or dates, or YYYYMMDD_YYYYMMDD expected)";
inline constexpr char unknown_reference[] = "ERROR : no track of '%s' holds the reference scene or date '%s'\n";
inline constexpr char unknown_scene[] = "ERROR : no track of '%s' holds the scene or date '%s' of %s\n";
inline constexpr char unknown_pair[] = "ERROR : no track of '%s' holds the pair '%s' of %s\n";
inline constexpr char expect_lists[] =
    "lists date12, alos, intf, hyp3, miaplpy, indexes, signed (comma separated) or all expected";
inline constexpr char expect_stem[] = "a stem with {id} or {date}, without ':' expected";
inline constexpr char list_one_date[] = "%zu pairs of scenes of one date left out (no date pair)";
inline constexpr char signed_convention[] =
    "Bperp_m: perpendicular baseline of the secondary (later) scene relative to the reference (earlier) "
    "scene, as the result table signs a row with the secondary as master (the negative of a row with the "
    "reference as master); Btemp_days: secondary date minus reference date";
inline constexpr char refused_jobs[] =
    "WARNING : track %s : %zu chosen pairs left out of the job requests: scene '%s' is no Sentinel-1 IW SLC "
    "granule, which the processing service takes\n";
// write_network prints this once for a track when the sum of the two counts is above 0, so either
// of them alone may be 0.
inline constexpr char intf_by_date[] =
    "WARNING : track %s : the stem '%s' names scenes by their date only: %zu pairs of scenes of one date and "
    "%zu pairs repeating a date pair left out of '%s' (one line per date pair)\n";
inline constexpr char nothing_to_design[] = "ERROR : '%s' holds no pairs to design a network from\n";
// Reading the options (options.h).
inline constexpr char unknown_option[] = "ERROR : unknown option '%s' (Tarvel_network --help lists them)\n";
inline constexpr char missing_value[] = "ERROR : option '%s' needs a value\n";
// The refused value comes first, then the option as typed, then the reason.
inline constexpr char bad_value[] = "ERROR : invalid value '%s' for %s (%s)\n";
inline constexpr char extra_argument[] = "ERROR : unexpected argument '%s'\n";
inline constexpr char needs_detail[] = "ERROR : %s needs the figures of a detail table (--detail FILE)\n";
inline constexpr char needs_geojson[] = "ERROR : %s needs --geojson\n";
inline constexpr char expect_model[] = "three numbers G0,GINF,TAU expected";
// A reason for bad_value as well, hence no "ERROR" and no line end: a list given as @a.txt that
// cannot be read is reported with this text in the parentheses.
inline constexpr char cannot_read_list[] = "cannot read '%s': %s";
inline constexpr char no_reference[] = "WARNING : track %s : no scene is the reference '%s' (no star pairs)\n";
// The conditions of a network in words: the legend lines of its plots and the provenance
// of its pair lists (condition_lines.h).
inline constexpr char legend_max_days[] = "Max temporal baseline: %s days";
inline constexpr char legend_max_bperp[] = "Max perpendicular baseline: %s m";
inline constexpr char legend_max_ratio[] = "Max Bperp / critical baseline: %s";
inline constexpr char legend_min_coherence[] = "Min modelled coherence: %s";
// The zero padding keeps the month's leading digit: the int 301 prints as 0301.
inline constexpr char legend_season[] = "Season: %04d-%04d";
inline constexpr char legend_nearest[] = "Nearest dates per scene: %zu";
inline constexpr char legend_bridges[] = "Yearly bridges: 365 +- %s days";
inline constexpr char legend_sequential[] = "Sequential: %zu next scenes";
inline constexpr char legend_star[] = "Star on %s";
inline constexpr char legend_delaunay[] = "Delaunay triangulation (axes scaled by range)";
inline constexpr char legend_tree[] = "Minimum spanning tree";
inline constexpr char legend_hierarchy[] = "Hierarchy: %s";
inline constexpr char legend_choices[] = "Left out: %zu scenes, %zu pairs; always taken: %zu pairs";
inline constexpr char legend_model[] = "Coherence model: gamma0 %s, long-term %s, decay %s days";
inline constexpr char provenance[] = "Tarvel_network %s";
inline constexpr char no_conditions[] = "; no conditions";
}  // namespace tarvel::network::msg
