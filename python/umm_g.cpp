#include "python/umm_g.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <simdjson.h>

#include "importer/import_error.h"
#include "importer/import_run.h"
#include "importer/messages.h"  // the importer's, not the engine's of the same name
#include "tarvel/io/mode_table.h"

namespace tarvel_python {

namespace {

// A memory stream for the importer's messages, freed when it goes.
class memory_stream {
public:
    memory_stream() : fp_(open_memstream(&data_, &size_)) {}
    ~memory_stream() {
        if (fp_ != nullptr) std::fclose(fp_);
        std::free(data_);
    }
    memory_stream(const memory_stream&) = delete;
    memory_stream& operator=(const memory_stream&) = delete;
    std::FILE* get() const { return fp_; }
    std::string text() {
        if (fp_ != nullptr) std::fflush(fp_);
        return data_ != nullptr ? std::string(data_, size_) : std::string();
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* fp_;
};

}  // namespace

umm_g_outcome import_umm_g(const std::vector<std::string>& paths, const std::string& table_text,
                           const std::string& table_path) {
    memory_stream out;
    if (out.get() == nullptr) throw std::bad_alloc();
    umm_g_outcome outcome;
    try {
        tarvel::mode_table table(table_text);
        simdjson::dom::parser parser;
        long read = 0, written = 0, skipped = 0;
        for (const std::string& path : paths) {
            std::ifstream in(path, std::ios::binary);
            if (!in) importer::fail(1, importer::msg::cannot_read, path.c_str(), std::strerror(errno ? errno : ENOENT));
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (in.bad()) importer::fail(1, importer::msg::cannot_read, path.c_str(), std::strerror(EIO));
            const simdjson::padded_string padded(text);
            simdjson::dom::element root;
            if (const auto err = parser.parse(padded).get(root); err != simdjson::SUCCESS)
                importer::fail(1, importer::msg::not_json, path.c_str(), simdjson::error_message(err));
            importer::document_result r = importer::import_document(root, path, table, table_path, out.get());
            read += r.read;
            written += r.written;
            skipped += r.skipped;
            outcome.csv.push_back(std::move(r.csv));
        }
        std::fprintf(out.get(), importer::msg::counts, read, written, skipped);
        if (written == 0) importer::fail(1, importer::msg::nothing_written);
        for (const tarvel::mode_row& row : table.added())
            std::fprintf(out.get(), importer::msg::table_row_added, table_path.c_str(), row.number, row.mode.c_str(),
                         row.polarisation.c_str(), row.off_nadir_deg);
        outcome.mode_table = table.text();
    } catch (const importer::import_error& e) {
        throw umm_g_failure(e.what(), e.status(), out.text());
    }
    outcome.messages = out.text();
    return outcome;
}

}  // namespace tarvel_python
