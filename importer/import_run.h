// Tarvel_import's run: the command line, the input files read through the core's
// import of archive records (tarvel/archive/record_import.h), the grown mode table and
// the catalogue files written as one set (all whole, or none), the table read and
// replaced under its lock (tarvel/archive/table_lock.h).
#pragma once

namespace importer {

// The whole program; returns the exit status. Throws tarvel::archive::import_error for
// a fault that ends the run.
int import_main(int argc, char** argv);

}  // namespace importer
