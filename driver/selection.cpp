#include "selection.h"

#include "inventory.h"
#include "line_io.h"
#include "params.h"
#include "scene_files.h"
#include "settings.h"
#include "targets.h"
#include "term.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace msg {
inline constexpr char file_count[] = "MESSAGE : inventry file count = %d\n";
inline constexpr char file_entry[] = "MESSAGE : inventry file(%d) = %s\n";
inline constexpr char class_all[] = "MESSAGE : Com_Class = ALL\n";
inline constexpr char class_m[] = "MESSAGE : Com_Class = M\n";
inline constexpr char class_auto[] = "MESSAGE : Com_Class = AUTO\n";
inline constexpr char master_not_found[] =
    "ERROR : cannot find scene_id = '%s' in inventry file(s)\n";
inline constexpr char too_many_targets[] = "ERROR : too much target scenes > %d\n";
inline constexpr char create_failed[] = "ERROR : cannot open file(%d) %s\n";
inline constexpr char write_failed[] = "ERROR : cannot write file(%d) %s\n";
inline constexpr char malloc_error[] = "ERROR : malloc error\n";
inline constexpr char no_target[] = "MESSAGE : no target in inventry file(s)\n";
inline constexpr char finished[] = "MESSAGE : finished\n";
// A row dropped for a fault of its own; the run goes on.
inline constexpr char row_missing_field[] =
    "WARNING : line %d of file %s is skipped : no value for column '%s'\n";
inline constexpr char row_empty_id[] = "WARNING : line %d of file %s is skipped : SCNID is empty\n";
inline constexpr char row_nul_in_id[] =
    "WARNING : line %d of file %s is skipped : SCNID holds a NUL character\n";
inline constexpr char row_bad_date[] =
    "WARNING : line %d of file %s is skipped : SCN_CDATE '%s' is not a date YYYY-MM-DD\n";
inline constexpr char row_bad_time[] =
    "WARNING : line %d of file %s is skipped : SCN_CTIME '%s' is not a time hh:mm:ss.fff\n";
inline constexpr char row_long_path[] =
    "WARNING : line %d of file %s is skipped : scene file path longer than %d characters\n";
}  // namespace msg

// Earliest date number written whole in eight digits (1000-01-01).
inline constexpr long k_min_date_number = 10000101;

inline constexpr char direction_ascending[] = "A";
inline constexpr char direction_descending[] = "D";

using lineio::file_ptr;


// Ends the run after closing and freeing the inventory file set.
[[noreturn]] void end_with_set_freed(int status) {
    mfclose();
    mfterm();
    driver_exit(status);
}

// One inventory row as handed out by mfgets(), read by column name.
class inventory_row {
public:
    inventory_row(const std::vector<std::string_view>& fields, int count)
        : fields_(fields), count_(count) {}

    // The row's field of column `name`; none, after a warning, when the row is
    // too short to hold it. A column missing from the header ends the run.
    std::optional<std::string_view> field(const char* name) const {
        const int index = get_col_index(name);
        if (index >= count_) {
            std::printf(msg::row_missing_field, mf_line_no(), mf_current_file().c_str(), name);
            return std::nullopt;
        }
        return fields_[static_cast<std::size_t>(index)];
    }

    // Same, but a row too short to hold it gives none without a warning.
    std::optional<std::string_view> field_quiet(const char* name) const {
        const int index = get_col_index(name);
        if (index >= count_) return std::nullopt;
        return fields_[static_cast<std::size_t>(index)];
    }

private:
    const std::vector<std::string_view>& fields_;
    int count_;
};

// Class M: finds the master row and takes over its values. Ends the run when
// there is none.
void look_up_master() {
    std::string line;
    std::vector<std::string_view> fields;
    int count = 0;
    bool found = false;
    mfopen();
    while (!found && mfgets(line, fields, count) != 0) {
        if (line.empty()) continue;
        const inventory_row row(fields, count);
        const auto id = row.field_quiet(SCNID);
        if (!id || id->empty() || !equals_ignore_case(*id, settings.scene_id)) continue;
        const auto pathno = row.field_quiet(PATHNO);
        const auto cenflmno = row.field_quiet(CENFLMNO);
        const auto opemd = row.field_quiet(OPEMD);
        const auto tblno = row.field_quiet(TBLNO);
        const auto obtdir = row.field_quiet(OBTDIR);
        // A row too short to carry the master's values cannot be the master;
        // the scan reports it.
        if (!pathno || !cenflmno || !opemd || !tblno || !obtdir) continue;
        settings.scene_id = std::string(*id);
        settings.rsp = std::string(*pathno);
        settings.center_fram = std::string(*cenflmno);
        settings.opr_mode = std::string(*opemd);
        settings.tbl_no = std::string(*tblno);
        settings.a_d = equals_ignore_case(*obtdir, direction_ascending) ? AD_ASCENDING : AD_DESCENDING;
        found = true;
    }
    mfclose();
    if (!found) {
        std::printf(msg::master_not_found, settings.scene_id.c_str());
        end_with_set_freed(1);
    }
}

void start_class() {
    switch (settings.com_class) {
    case CLASS_M:
        std::printf(msg::class_m);
        look_up_master();
        print_settings_report(settings);
        break;
    case CLASS_AUTO:
        std::printf(msg::class_auto);
        break;
    default:
        std::printf(msg::class_all);
        print_settings_report(settings);
        break;
    }
}

enum class verdict { pass, drop };

// Row conditions of classes ALL and M: the four texts and the orbit direction.
verdict check_row_conditions(const inventory_row& row) {
    const struct {
        const char* column;
        const std::string& wanted;
    } conditions[] = {{PATHNO, settings.rsp},
                      {CENFLMNO, settings.center_fram},
                      {OPEMD, settings.opr_mode},
                      {TBLNO, settings.tbl_no}};
    for (const auto& c : conditions) {
        const auto value = row.field(c.column);
        if (!value || !equals_ignore_case(*value, c.wanted)) return verdict::drop;
    }
    if (settings.a_d == AD_ASCENDING || settings.a_d == AD_DESCENDING) {
        const auto obtdir = row.field(OBTDIR);
        const char* wanted =
            settings.a_d == AD_ASCENDING ? direction_ascending : direction_descending;
        if (!obtdir || !equals_ignore_case(*obtdir, wanted)) return verdict::drop;
    }
    return verdict::pass;
}

// Every value of the row that the two scene files carry; none after a warning.
std::optional<scene_row> gather_scene_row(const inventory_row& row, std::string_view id,
                                          std::string_view cdate) {
    scene_row out;
    out.scnid = id;
    out.cdate = cdate;
    const struct {
        const char* column;
        std::string_view scene_row::*slot;
    } columns[] = {{SCN_CTIME, &scene_row::ctime},   {SCN_CLAT, &scene_row::clat},
                   {SCN_CLON, &scene_row::clon},     {PATHNO, &scene_row::pathno},
                   {TBLNO, &scene_row::tblno},       {OBTDIR, &scene_row::obtdir},
                   {OPEMD, &scene_row::opemd},       {ORBITSTAT, &scene_row::orbitstat},
                   {OFFNADIR, &scene_row::offnadir}, {CENFLMNO, &scene_row::cenflmno},
                   {STEERING, &scene_row::steering}, {SCN_CX, &scene_row::pos_x},
                   {SCN_CY, &scene_row::pos_y},      {SCN_CZ, &scene_row::pos_z},
                   {SCN_CVX, &scene_row::spd_x},     {SCN_CVY, &scene_row::spd_y},
                   {SCN_CVZ, &scene_row::spd_z}};
    for (const auto& c : columns) {
        const auto value = row.field(c.column);
        if (!value) return std::nullopt;
        out.*c.slot = *value;
    }
    return out;
}

bool is_readable(const std::string& path) {
    return file_ptr(std::fopen(path.c_str(), "r")) != nullptr;
}

// Creates `path` for writing (emptied if it exists); ends the run on failure.
file_ptr create_scene_file(const std::string& path) {
    file_ptr fp(std::fopen(path.c_str(), "w"));
    if (!fp) {
        std::printf(msg::create_failed, errno, path.c_str());
        end_with_set_freed(1);
    }
    return fp;
}

// Writes `text` and closes the file; ends the run when the text does not get
// onto the disk whole.
void write_scene_file(file_ptr fp, const std::string& text, const std::string& path) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), fp.get()) == text.size();
    const bool closed = std::fclose(fp.release()) == 0;
    if (!written || !closed) {
        std::printf(msg::write_failed, errno, path.c_str());
        end_with_set_freed(1);
    }
}

// Steps of the scan for one non-empty row.
void scan_row(const inventory_row& row) {
    const bool conditioned = settings.com_class != CLASS_AUTO;
    const int line_no = mf_line_no();
    const char* file = mf_current_file().c_str();

    if (conditioned && check_row_conditions(row) == verdict::drop) return;

    const auto cdate = row.field(SCN_CDATE);
    if (!cdate) return;
    const auto date = scene_date_number(*cdate);
    // Summary line 1 is read back as eight digits: years before 1000 would be
    // misread there.
    if (!date || *date < k_min_date_number) {
        std::printf(msg::row_bad_date, line_no, file, std::string(*cdate).c_str());
        return;
    }
    if (conditioned && !is_term_matched(*date)) return;

    if (target_scene_num >= k_max_targets) {
        std::printf(msg::too_many_targets, k_max_targets);
        end_with_set_freed(1);
    }

    const auto id = row.field(SCNID);
    if (!id) return;
    if (id->empty()) {
        std::printf(msg::row_empty_id, line_no, file);
        return;
    }
    // A scene id names files inside the work directory.
    if (id->find(DELIMETER_CHAR[0]) != std::string_view::npos) return;
    if (id->find('\0') != std::string_view::npos) {
        std::printf(msg::row_nul_in_id, line_no, file);
        return;
    }
    const std::string id_text(*id);
    const std::string summary_path = scene_file_path(id_text, SUMMARY_SUFFIX);
    const std::string state_path = scene_file_path(id_text, STATE_SUFFIX);
    if (summary_path.size() > k_text_max || state_path.size() > k_text_max) {
        std::printf(msg::row_long_path, line_no, file, static_cast<int>(k_text_max));
        return;
    }
    // Already a target of this run, or left over from an earlier one.
    if (is_readable(summary_path)) return;

    const auto values = gather_scene_row(row, *id, *cdate);
    if (!values) return;
    const auto time = parse_scene_time(values->ctime);
    if (!time) {
        std::printf(msg::row_bad_time, line_no, file, std::string(values->ctime).c_str());
        return;
    }

    file_ptr summary = create_scene_file(summary_path);
    file_ptr state = create_scene_file(state_path);
    const std::string summary_text = scene_summary_text(*date, *time, *values);
    write_scene_file(std::move(summary), summary_text, summary_path);
    write_scene_file(std::move(state), scene_state_text(*values), state_path);

    try {
        target_scene.resize(static_cast<std::size_t>(target_scene_num));
        target_scene.push_back(id_text);
        remember_target(target_scene_num, summary_text);
    } catch (const std::bad_alloc&) {
        std::printf(msg::malloc_error);
        end_with_set_freed(1);
    }
    if (!settings.scene_id.empty() && equals_ignore_case(id_text, settings.scene_id)) {
        master_index = target_scene_num;
    }
    ++target_scene_num;
}

void scan_inventory() {
    target_scene.clear();
    forget_targets();
    target_scene_num = 0;
    master_index = -1;

    std::string line;
    std::vector<std::string_view> fields;
    int count = 0;
    mfopen();
    while (mfgets(line, fields, count) != 0) {
        if (line.empty()) continue;  // a blank line carries no scene
        scan_row(inventory_row(fields, count));
    }
    mfclose();
    mfterm();
}

}  // namespace

void select_targets() {
    if (mfinit() != 0) driver_exit(1);
    std::printf(msg::file_count, csv_files_num());
    for (int i = 0; i < csv_files_num(); ++i) {
        std::printf(msg::file_entry, i + 1, csv_files()[static_cast<std::size_t>(i)].c_str());
    }

    start_class();
    scan_inventory();

    if (target_scene_num == 0) {
        std::printf(msg::no_target);
        std::printf(msg::finished);
        driver_exit(0);
    }
}
