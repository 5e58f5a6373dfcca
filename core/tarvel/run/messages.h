// Every text that a search run prints, as Tarvel prints it (the program's own texts,
// its usage and the run parameter file's faults, are in driver/messages.h): the one
// home of these messages. Each is a printf format, checked by the compiler where it
// is used.
#pragma once

namespace tarvel {

namespace msg {

// ---- Settings ----
inline constexpr char scene_id_neglected[] =
    "WARNING : Scene_ID = '%s' is neglected in Com_Class = ALL\n";

// The names of these five settings lines are padded to one width so that the equals signs stand in
// one column. A name longer than Center_Fram would need the others padded anew.
inline constexpr char report_rsp[] = "MESSAGE : RSP         = %s\n";
inline constexpr char report_center_fram[] = "MESSAGE : Center_Fram = %s\n";
inline constexpr char report_opr_mode[] = "MESSAGE : Opr_Mode    = %s\n";
inline constexpr char report_tbl_no[] = "MESSAGE : TBL_No      = %s\n";
inline constexpr char report_ad[] = "MESSAGE : A/D         = %s\n";

// ---- Term conditions ----
inline constexpr char term_exclusive[] =
    "ERROR : TermCont_ST,TermCont_ED and TermSeasonY,TermSeasonD are exclusive KEYs\n";
// The quotes around the value let an empty setting be seen, as ''.
inline constexpr char term_invalid_st[] = "ERROR : invalid TermCont_ST = '%s' is specified\n";
inline constexpr char term_invalid_ed[] = "ERROR : invalid TermCont_ED = '%s' is specified\n";
inline constexpr char term_st_newer[] =
    "ERROR : TermCont_ST is newer than TermCont_ED\n"
    "TermCont_ST = '%s' and TermCont_ED = '%s'\n";
// The words alone tell which part of the setting is wrong; the one argument is the text shown
// after the setting's name.
inline constexpr char term_invalid_year_st[] = "ERROR : invalid year of TermCont_ST = '%s' is specified\n";
inline constexpr char term_invalid_month_st[] = "ERROR : invalid month of TermCont_ST = '%s' is specified\n";
inline constexpr char term_invalid_day_st[] = "ERROR : invalid day of TermCont_ST = '%s' is specified\n";
inline constexpr char term_invalid_year_ed[] = "ERROR : invalid year of TermCont_ED = '%s' is specified\n";
inline constexpr char term_invalid_month_ed[] = "ERROR : invalid month of TermCont_ED = '%s' is specified\n";
inline constexpr char term_invalid_day_ed[] = "ERROR : invalid day of TermCont_ED = '%s' is specified\n";
inline constexpr char term_invalid_season_y[] = "ERROR : invalid TermSeasonY = '%s' is specified\n";
// This fault's second line has no line end.
inline constexpr char term_year_newer[] =
    "ERROR : start year of TermSeasonY is newer than end year\n"
    "TermSeasonY = '%s' and ";
inline constexpr char term_invalid_season_d[] = "ERROR : invalid TermSeasonD = '%s' is specified\n";
inline constexpr char term_invalid_month_season_d[] =
    "ERROR : invalid month of TermSeasonD = '%s' is specified\n";
inline constexpr char term_invalid_day_season_d[] =
    "ERROR : invalid day of TermSeasonD = '%s' is specified\n";
inline constexpr char term_none[] = "MESSAGE : No Term Conditions are set\n";

// ---- The work directory ----
inline constexpr char work_dir_busy[] = "ERROR : %s is in use by another run (process %d)\n";
// For a holder whose process number is not known: it takes the directory only, where work_dir_busy
// also takes an int.
inline constexpr char work_dir_busy_unknown[] = "ERROR : %s is in use by another run\n";

// ---- Files in general ----
inline constexpr char cannot_open_quoted[] = "ERROR : cannot open file '%s'\n";
inline constexpr char cannot_read_quoted[] = "ERROR : cannot read file '%s'\n";
inline constexpr char malloc_error[] = "ERROR : malloc error\n";
inline constexpr char execution_failed[] = "ERROR : execution '%s' is failed\n";
inline constexpr char finished[] = "MESSAGE : finished\n";

// ---- Inventory ----
inline constexpr char too_many_files[] = "ERROR : too much csv files in directory %s\n";
// Prints the name without quotes, unlike cannot_open_quoted, so putting one in place of the other
// changes the printed line.
inline constexpr char inventory_open_failed[] = "ERROR : cannot open file %s\n";
inline constexpr char inventory_read_failed[] = "ERROR : cannot read file %s\n";
// The column comes first, then the file. Both are strings, so the compiler's format check does not
// notice them swapped.
inline constexpr char column_missing[] = "ERROR : column name '%s' is not found in file %s\n";
// Gives the number of entries and the directory but not the names, because a name with a line
// break would split the message line.
inline constexpr char name_with_line_break[] =
    "WARNING : %d entry(s) of directory %s not listed: name holds a line break\n";

// ---- Target selection ----
inline constexpr char file_count[] = "MESSAGE : inventry file count = %d\n";
// The number goes before the name: 2 and a.csv print "inventry file(2) = a.csv". The spelling is
// that of the directory ./inventry in paths.h.
inline constexpr char file_entry[] = "MESSAGE : inventry file(%d) = %s\n";
inline constexpr char class_all[] = "MESSAGE : Com_Class = ALL\n";
inline constexpr char class_m[] = "MESSAGE : Com_Class = M\n";
inline constexpr char class_auto[] = "MESSAGE : Com_Class = AUTO\n";
inline constexpr char master_not_found[] = "ERROR : cannot find scene_id = '%s' in inventry file(s)\n";
// The int is the limit that was passed, not the number of scenes found: a limit of 500 ends the
// line with "> 500".
inline constexpr char too_many_targets[] = "ERROR : too much target scenes > %d\n";
inline constexpr char no_target[] = "MESSAGE : no target in inventry file(s)\n";
// What the catalogue holds for the path and frame asked, said before no_target: each
// mode, beam table number and direction with its rows and dates; else the paths and
// frames nearest to the asked ones.
inline constexpr char holds_mode[] =
    "MESSAGE : inventry file(s) hold for RSP '%s', Center_Fram '%s' : Opr_Mode '%s', TBL_No '%s', A/D '%s' : "
    "%ld row(s) dated %s to %s\n";
// Stands for the kinds of row that get no holds_mode line of their own. Its count is a
// std::size_t, while the row counts of holds_mode and holds_near are long, so the argument types
// must not be mixed.
inline constexpr char holds_more_modes[] =
    "MESSAGE : inventry file(s) hold for RSP '%s', Center_Fram '%s' : %zu kinds of row more\n";
// RSP comes before Center_Fram, the order that all the holds_ texts share; both are strings, so a
// swap would go unnoticed by the compiler.
inline constexpr char holds_no_frame[] = "MESSAGE : inventry file(s) hold no row of RSP '%s', Center_Fram '%s'\n";
inline constexpr char holds_near[] =
    "MESSAGE : inventry file(s) hold near it : RSP '%s', Center_Fram '%s' : %ld row(s)\n";
// A row dropped for a fault of its own; the run goes on.
inline constexpr char row_missing_field[] =
    "WARNING : line %d of file %s is skipped : no value for column '%s'\n";
// The texts here that name a line take its number as an int, then the file, then any detail of the
// fault.
inline constexpr char row_empty_id[] = "WARNING : line %d of file %s is skipped : SCNID is empty\n";
// The id itself is not shown, since %s stops at the first NUL and would print only the part before
// it.
inline constexpr char row_nul_in_id[] =
    "WARNING : line %d of file %s is skipped : SCNID holds a NUL character\n";
// scene_file_path puts the id straight after "./work/", so an id A/B would give
// ./work/A/B_cmp.dat, a file in another directory.
inline constexpr char row_slash_in_id[] =
    "WARNING : line %d of file %s is skipped : SCNID holds a '/', which cannot be in the scene's file names\n";
// The last argument is the limit, not the length of the id, and must be a std::size_t, the type of
// k_text_max.
inline constexpr char row_long_id[] =
    "WARNING : line %d of file %s is skipped : SCNID longer than %zu characters\n";
inline constexpr char row_bad_date[] =
    "WARNING : line %d of file %s is skipped : SCN_CDATE '%s' is not a date YYYY-MM-DD\n";
// Takes the scene and its summary file, with no line number as in the neighbouring texts. The two
// literals join into one printed line.
inline constexpr char row_left_over[] =
    "WARNING : scene %s is passed over : its summary file %s is left from an earlier run; "
    "remove it to include the scene\n";
inline constexpr char row_bad_time[] =
    "WARNING : line %d of file %s is skipped : SCN_CTIME '%s' is not a time hh:mm:ss.fff\n";

// ---- Pair runs ----
inline constexpr char target_count[] = "MESSAGE : target scene count = %d\n";
inline constexpr char pair_command[] = "MESSAGE : cmd=%s\n";
inline constexpr char pair_calc[] = "MESSAGE : Calc distance : %s - %s\n";

// ---- Result table ----
inline constexpr char result_log_open_failed[] = "ERROR : cannot open result file '%s'\n";
inline constexpr char result_bad_format[] = "ERROR : invalid file format '%s'\n";
inline constexpr char result_master_open_failed[] = "ERROR : cannot open master prm file '%s'\n";
// The second string is the rest of the sentence and stands without quotes, so it has to read on
// from the file name and bring no line end.
inline constexpr char mode_table_unreadable[] = "ERROR : the mode table '%s' %s\n";
inline constexpr char mode_table_lacks_number[] = "ERROR : the mode table '%s' has no beam table number '%s'\n";
inline constexpr char result_mode_failed[] = "ERROR : cannot get ondrel_table information\n";
inline constexpr char result_output_open_failed[] = "ERROR : cannot open output file '%s'\n";
// ---- Detail table ----
inline constexpr char detail_sensor_table[] = "ERROR : %s\n";
// Takes the mode, then the sensor table. It is a WARNING because the pairs keep their place in the
// detail table, with only the figures named here left empty.
inline constexpr char detail_mode_unknown[] =
    "WARNING : mode '%s' is not in the sensor table '%s' : the figures of its pairs that need the "
    "wavelength and range bandwidth are left empty in the detail table\n";
inline constexpr char detail_no_figures[] = "ERROR : figures in file '%s' are missing or not numbers\n";
inline constexpr char detail_row_failed[] = "ERROR : figures of pair %s - %s cannot be made : %s\n";
// The baseline is passed as the text that was found, not as a double, since it could not be read
// as a number.
inline constexpr char result_not_a_number[] = "ERROR : baseline '%s' in file '%s' is not a number\n";

}  // namespace msg

}  // namespace tarvel
