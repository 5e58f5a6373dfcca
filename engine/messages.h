// Every message text of the baseline engine program itself: its prompt, usage help,
// version and the interactive result line. The texts of the pair computation, the
// usage line among them, are in tarvel/engine/messages.h.
#pragma once

namespace msg {
// Command line.
inline constexpr char prompt[] = "input file names, master and slave\t\n";
inline constexpr char help_option[] = "--help";
inline constexpr char version_option[] = "--version";
// --help: the usage line, then what the program does.
inline constexpr char help[] =
    "The baseline engine of Tarvel. With two scene state files (master, slave: a\n"
    "beam table number, then position x y z in km and Earth-fixed velocity x y z in\n"
    "km/s) it prints the pair's parallel and perpendicular baseline in km, one a\n"
    "line. Options before the two files: --geometry=fixed_look (the default) or\n"
    "--geometry=zero_doppler chooses how the look geometry is taken; --figures\n"
    "adds the slant range (km), the look angle and the incidence angle (degrees).\n"
    "Without arguments it asks for the two file names; --batch serves many\n"
    "pairs for the pair search driver. --version prints the version.\n";
inline constexpr char version[] = "Tarvel_core %s\n";
inline constexpr char input_ended[] = "input ended before two file names were read\n";

// Results.
inline constexpr char result_interactive[] = "para%e perp%e\n";
inline constexpr char output_failed[] = "cannot write the result to standard output\n";
}  // namespace msg
