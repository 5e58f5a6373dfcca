// Fuzz targets over the core's import of archive records (tarvel/archive).
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/targets.h"
#include "tarvel/archive/record_import.h"
#include "tarvel/io/catalogue.h"
#include "tarvel/io/mode_table.h"

namespace {

// A document of granule records: its records read into catalogue rows, beam numbers
// given from a small mode table, messages going nowhere. Every row fits the catalogue
// (one line within the row length the pair search reads) and the counts add up.
int umm_records(const std::uint8_t* data, std::size_t size) {
    tarvel::archive::record_import run(tarvel::mode_table("7,FBS,HH,1,34.3\n100,WD1,HH+HV,1,34.9\n"), "table",
                                       [](std::string_view) {});
    try {
        const tarvel::archive::document_rows r =
            run.add_text(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
        if (r.read != r.written + r.skipped || r.written != static_cast<long>(r.rows.size())) __builtin_trap();
        for (const tarvel::import_row& row : r.rows) {
            const std::string line = tarvel::catalogue_row(row);
            if (line.size() > tarvel::k_max_row_length || line.find('\n') != line.size() - 1) __builtin_trap();
        }
    } catch (const tarvel::archive::import_error&) {
        // not JSON, or not UMM-G: refused
    }
    return 0;
}

}  // namespace

const fuzz_target importer_fuzz_targets[] = {{"umm_records", umm_records}};
const std::size_t importer_fuzz_target_count = std::size(importer_fuzz_targets);
