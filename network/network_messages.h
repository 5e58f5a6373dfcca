// The message texts of the network selection program of its own (those of reading its
// options, choosing and writing the network are tarvel/network/messages.h, of reading
// the tables tarvel/tracks/messages.h).
#pragma once

namespace netmsg {
inline constexpr char usage[] =
    "Usage : Tarvel_network [conditions] [designs] [--connect] [--detail FILE] [--lists NAMES [--stem PATTERN]]\n"
    "                       [--hide-unselected] [--geojson [--footprints FILE]] [--out DIR] [result-file]\n"
    "Chooses the interferograms of every track of a result table (by default ./result.txt).\n"
    "Conditions (bounds included):\n"
    "  --max-days N          temporal baseline of at most N days\n"
    "  --max-bperp M         perpendicular baseline of at most M metres\n"
    "  --max-ratio R         perpendicular over critical baseline of at most R (needs --detail)\n"
    "  --min-coherence G     modelled coherence of at least G, 0 to 1 (needs --detail)\n"
    "  --season MMDD-MMDD    both dates within these days of the year (may wrap over the new\n"
    "                        year; give several to allow several windows)\n"
    "Choosing:\n"
    "  every pair meeting the conditions, or with --nearest N only those joining a scene to\n"
    "  one of its N nearest dates;\n"
    "  --bridges T           also yearly bridges: 365 days +- T, meeting the conditions but --max-days\n"
    "  --connect             add the fewest pairs (shortest in time, then in baseline) that join\n"
    "                        the components of a track's network\n"
    "Designs (any of them: the pairs meeting the conditions that a design takes; see\n"
    "docs/Tarvel_network.md):\n"
    "  --sequential N        each scene with its N next scenes in time\n"
    "  --star REF            every scene with the reference scene (id) or date (YYYYMMDD)\n"
    "  --delaunay            the Delaunay triangulation in the (time, Bperp) plane, each axis\n"
    "                        divided by its range over the track\n"
    "  --spanning-tree       the minimum spanning tree (by 1 - modelled coherence with --detail,\n"
    "                        else by the length in the scaled plane)\n"
    "  --hierarchy D:M[,D:M...]\n"
    "                        pairs within any of these (days, metres) limits\n"
    "  --exclude-scenes LIST, --exclude-pairs LIST, --include-pairs LIST\n"
    "                        scenes (ids or YYYYMMDD dates) or pairs (FIRST:SECOND or\n"
    "                        YYYYMMDD_YYYYMMDD) left out, or always taken; LIST is comma\n"
    "                        separated, or @FILE with one a line\n"
    "Output in DIR (by default the current directory): network.csv and network.json (the chosen\n"
    "pairs with every column, the reason and the component), per track <track>_network.txt\n"
    "(reference,secondary dates YYYYMMDD,YYYYMMDD, earlier date first) and <track>_network.svg.\n"
    "  --lists NAMES         also the pair lists of processing tools, per track (comma separated,\n"
    "                        or all): date12 (<track>_date12_list.txt), alos (<track>_alosStack.xml),\n"
    "                        intf (<track>_intf.in), hyp3 (<track>_hyp3_jobs_NNN.json), miaplpy\n"
    "                        (<track>_interferograms_list.txt), indexes (<track>_indexes.txt),\n"
    "                        signed (<track>_pairs_signed.csv)\n"
    "  --stem PATTERN        intf.in's scene stems: {id} the scene id, {date} its date (default {id})\n"
    "  --geojson             also network.geojson: the tracks and scenes on a map (GeoJSON), each\n"
    "                        scene with its component\n"
    "  --footprints FILE     the footprint table of the run (Out_Footprints): the scenes drawn by\n"
    "                        their footprints in network.geojson, not at their centres\n"
    "  --detail FILE         the detail table of the result table (figures)\n"
    "  --coherence-model G0,GINF,TAU\n"
    "                        model the coherence anew with these parameters (coherence at\n"
    "                        zero time, long-term coherence, decay time in days; needs --detail)\n"
    "  --hide-unselected     leave the pairs not chosen out of the plots (default: drawn faint)\n"
    "  --help, --version\n";
inline constexpr char version[] = "Tarvel_network %s\n";


}  // namespace netmsg
