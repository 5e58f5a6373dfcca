// The straightforward way of running the pairs, kept by the tests as the
// reference that the driver's pair runs are compared with: one engine process
// per pair, and every scene summary file read anew whenever a pair needs it
// (to match two scenes, to date them, to make a row), the observation mode table
// read anew for every scene of every row.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "tarvel/search/pair_runs.h"
#include "tarvel/search/target_table.h"
#include "tarvel/run/run_context.h"
#include "tests/support/core_names.h"

// The date number held by the first eight characters of a summary line 1, read
// as a decimal integer (leading blanks and a sign allowed); 0 when they hold no
// number.
long summary_date_number(std::string_view line1);

// Compares lines 4, 6 and 11 of two open summary files. 1 when all three are
// equal, 0 at the first that differs or when either file ends before line 11.
int summary_lines_match(std::FILE* first, std::FILE* second);

// The date number (YYYYMMDD) of scene `id` from line 1 of its summary file; 0,
// after a warning, when the file cannot be opened or is empty.
long get_scene_date(const std::string& id, message_sink& out);

// 1 when the summary files of `id1` and `id2` hold the same path number (line 4),
// orbit direction (line 6) and centre frame number (line 11); 0 otherwise.
// Throws driver_error with status 255 when either file cannot be opened.
int is_scene_matched(const std::string& id1, const std::string& id2);

// Looks `tblno` up in the installed observation mode table. 0 with the four
// outputs filled; 1 when the file cannot be opened (after a message) or holds
// no such entry (outputs unchanged).
int ReadOndrelTable(const std::string& tblno, std::string& pol, std::string& nadir, std::string& scan,
                    std::string& rate, message_sink& out);

// Appends the row of one pair (and, when `count` is 1, the header row first) to
// `result_path`, from the pair log file `log_path` (removed once read), the
// summary files of both scenes and the mode table. Throws driver_error on every
// failure but a missing pair log line.
void PrintResult(int count, const std::string& result_path, const std::string& log_path,
                 const std::string& master_id, const std::string& slave_id, message_sink& out);

// The pair runs of a target table this way, the engine run with the geometry
// of `options` (no detail table); returns the rows written.
long long run_pairs_plain(const target_table& table, const std::string& result_file, run_context& ctx,
                          const pair_options& options = {});
