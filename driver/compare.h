// Scene comparison: the date of a target scene and the test whether two targets
// lie on the same path, orbit direction and centre frame. Both read the scene
// summary files in the work directory.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace msg {
inline constexpr char date_open_fail[] = "WARN. : get scene date : cannot open file(%d) '%s'\n";
inline constexpr char date_bad_format[] = "WARN. : get scene date : invalid file format '%s'\n";
inline constexpr char match_open_fail[] = "WARN. : scene match : cannot open file(%d) '%s'\n";
}  // namespace msg

// Exit status when a summary file cannot be opened for the match test.
inline constexpr int k_match_fail_status = 255;

// The date number (YYYYMMDD) of the scene `id` from line 1 of its summary file;
// 0, after a warning, when the file cannot be opened or is empty.
long get_scene_date(const std::string& id);

// 1 when the summary files of `id1` and `id2` hold the same path number (line 4),
// orbit direction (line 6) and centre frame number (line 11), compared as whole
// lines; 0 otherwise. Ends the driver with status 255 when either file cannot be
// opened.
int is_scene_matched(const std::string& id1, const std::string& id2);

// Readers over text, free of messages and exits.

// The date number held by the first eight characters of a summary line 1, read
// as a decimal integer (leading blanks and a sign allowed); 0 when they hold no
// number.
long summary_date_number(std::string_view line1);

// Compares lines 4, 6 and 11 of two open summary files. 1 when all three are
// equal, 0 at the first that differs or when either file ends before line 11.
int summary_lines_match(std::FILE* first, std::FILE* second);
