// Tarvel_import: scene catalogue files from archive granule records.
#include <cstdio>
#include <new>

#include "tarvel/archive/import_error.h"
#include "importer/import_run.h"

int main(int argc, char** argv) {
    int status = 1;
    try {
        status = importer::import_main(argc, argv);
    } catch (const tarvel::archive::import_error& e) {
        std::fputs(e.what(), stdout);
        status = e.status();
    } catch (const std::bad_alloc&) {
        std::fputs("ERROR : out of memory\n", stdout);
        status = 1;
    }
    if (std::fflush(stdout) != 0) status = 1;
    return status;
}
