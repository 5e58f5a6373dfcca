// The importer's run: command line, reading the input files, writing the catalogue
// files and the grown mode table.
#pragma once

#include <cstdio>
#include <string>

#include <simdjson.h>

#include "importer/granule.h"
#include "tarvel/io/mode_table.h"

namespace importer {

// What one input document gave.
struct document_result {
    std::string csv;  // the catalogue file's text: header and rows
    long read = 0;
    long written = 0;
    long skipped = 0;
};

// Turns the granule records of one parsed document into catalogue rows, numbering
// their beams from `table`; a WARNING line on `out` for each record skipped. Throws
// import_error when the document is not UMM-G (`file` names it in the message).
document_result import_document(simdjson::dom::element root, const std::string& file, tarvel::mode_table& table,
                                const std::string& table_path, std::FILE* out);

// The whole program; returns the exit status. Throws import_error for a fault that ends
// the run.
int import_main(int argc, char** argv);

}  // namespace importer
