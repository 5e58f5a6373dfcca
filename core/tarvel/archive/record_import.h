// The import of archive records, the one entry under Tarvel_import and the Python
// module's import_umm_g: UMM-G granule records (files, or document texts) and the mode
// table in; typed catalogue rows (tarvel/io/catalogue.h) and the mode table's added
// rows out. Message lines (the texts of tarvel/archive/messages.h) go to a sink the
// caller gives; nothing is printed and no file is written here. A fault that ends the
// import is thrown as import_error, carrying the exit status.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "tarvel/archive/import_error.h"
#include "tarvel/io/catalogue.h"
#include "tarvel/io/mode_table.h"

namespace tarvel::archive {

// Takes each message line, whole and with its line end.
using line_sink = std::function<void(std::string_view line)>;

// What one document of records gave.
struct document_rows {
    std::vector<import_row> rows;  // the rows written, in the records' order
    long read = 0;                 // records read
    long written = 0;              // rows made (rows.size())
    long skipped = 0;              // records skipped, each with a WARNING line
};

// A catalogue file's text: the import header row, then `rows`.
std::string catalogue_text(const std::vector<import_row>& rows);

// The mode table file at `path` as it stands: its text, or none when it is not there
// yet but its directory is (it is made then). Throws import_error (cannot open) else.
struct mode_table_file {
    std::string text;
    bool exists = false;
};
mode_table_file read_mode_table_file(const std::string& path);

// The MESSAGE line of a row added to the mode table named `table_name`.
std::string table_row_message(const std::string& table_name, const mode_row& row);

// An import in progress: documents added one after another, each scene's beam table
// number taken from the mode table (grown as the scenes need).
class record_import {
public:
    // `table_name` names the table in messages.
    record_import(mode_table table, std::string table_name, line_sink sink);

    // The records of the file at `path` (named so in messages). Throws import_error when
    // it cannot be read, is not JSON or holds no UMM-G records.
    document_rows add_file(const std::string& path);
    // The records of a document's text, named `name` in messages. Throws as add_file.
    document_rows add_text(std::string_view json, const std::string& name);

    // Ends the import: the line of counts; throws import_error when no row was written.
    void finish();

    // The mode table with the rows added so far.
    const mode_table& table() const { return table_; }

private:
    document_rows add_document(simdjson::dom::element root, const std::string& name);
    __attribute__((format(printf, 2, 3))) void say(const char* fmt, ...);

    mode_table table_;
    std::string table_name_;
    line_sink sink_;
    simdjson::dom::parser parser_;
    std::string buffer_;  // one file at a time, with the parser's padding; reused
    long read_ = 0;
    long written_ = 0;
    long skipped_ = 0;
};

// The whole import in memory, as Tarvel_import makes it without writing a file: every
// document of `paths` in order, the counts, and a MESSAGE line for each row added to
// the table. Throws import_error.
struct import_result {
    std::vector<document_rows> documents;  // one per path, in order
    mode_table table;                      // grown
};
import_result import_record_files(const std::vector<std::string>& paths, mode_table table,
                                  const std::string& table_name, const line_sink& sink);

}  // namespace tarvel::archive
