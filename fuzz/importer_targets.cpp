// Fuzz targets over the importer's reader of granule records.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include <simdjson.h>

#include "importer/import_error.h"
#include "importer/import_run.h"
#include "fuzz/input.h"
#include "tarvel/io/mode_table.h"
#include "fuzz/targets.h"

namespace {

// The importer's messages go nowhere.
std::FILE* message_sink() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

// A document of granule records: parsed, its records read into catalogue rows and beam
// numbers given from a small mode table. Rows must stay within the catalogue's limits.
int umm_records(const std::uint8_t* data, std::size_t size) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(reinterpret_cast<const char*>(data), size).get(root) != simdjson::SUCCESS) return 0;
    tarvel::mode_table table("7,FBS,HH,1,34.3\n100,WD1,HH+HV,1,34.9\n");
    try {
        const importer::document_result r = importer::import_document(root, "fuzz.json", table, "table", message_sink());
        if (r.read != r.written + r.skipped) __builtin_trap();
        std::size_t start = 0;
        long lines = 0;
        while (start < r.csv.size()) {
            const std::size_t end = r.csv.find('\n', start);
            if (end == std::string::npos || end - start + 1 > 1023) __builtin_trap();  // whole rows that fit
            start = end + 1;
            ++lines;
        }
        if (lines != r.written + 1) __builtin_trap();
    } catch (const importer::import_error&) {
        // not UMM-G: refused
    }
    return 0;
}

}  // namespace

const fuzz_target importer_fuzz_targets[] = {{"umm_records", umm_records}};
const std::size_t importer_fuzz_target_count = std::size(importer_fuzz_targets);
