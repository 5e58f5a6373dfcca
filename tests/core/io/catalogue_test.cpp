// The scene catalogue: rows written under one file's column order are read back by
// column name under another's; each file has its own header (BOM, letter case, CR LF
// line ends); header-only files are passed over; the field cap keeps the rest of a
// long row in its last field; files that cannot be read are named.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tarvel/io/catalogue.h"
#include "tests/support/files.h"

namespace {

namespace cat = tarvel::catalogue;

TEST(Catalogue, HeaderRowsOfTheWriters) {
    EXPECT_EQ(tarvel::catalogue_header(cat::k_import_columns),
              "SCNID,PATHNO,CENFLMNO,OBTDIR,OPEMD,TBLNO,OFFNADIR,POLARIZ,SCN_CDATE,SCN_CTIME,SCN_CLAT,SCN_CLON,"
              "ORBITSTAT,STEERING,SCN_POSX,SCN_POSY,SCN_POSZ,SCN_SPDX,SCN_SPDY,SCN_SPDZ,PLATFORM,GRANULE_UR\n");
    const std::string generated = tarvel::catalogue_header(cat::k_generated_columns);
    EXPECT_EQ(std::count(generated.begin(), generated.end(), ','), 22);
    EXPECT_TRUE(generated.ends_with(",REMARKS\n"));
}

TEST(Catalogue, RowsReadByColumnNameAcrossFiles) {
    testsupport::scratch_dir dir;
    testsupport::write_file(dir / "a.csv", "\xEF\xBB\xBFscnid,PathNo,TBLNO\r\nS1,10,7\r\nS2,11\r\n");
    testsupport::write_file(dir / "b.csv", "TBLNO,SCNID\n");  // header only
    std::string wide = "PATHNO,SCNID";
    for (int i = 0; i < 300; ++i) wide += ",X";
    testsupport::write_file(dir / "c.csv", "PATHNO,SCNID\n12,S3\n" + wide + "\n");
    const std::vector<std::string> files = {(dir / "a.csv").string(), (dir / "b.csv").string(),
                                            (dir / "c.csv").string()};
    tarvel::catalogue_reader rows(files);
    struct want {
        std::string id, path;
        std::optional<std::string> tblno;
        std::string file;
        int line;
    };
    const want expected[] = {{"S1", "10", "7", files[0], 2},
                             {"S2", "11", std::nullopt, files[0], 3},  // too short for TBLNO
                             {"S3", "12", std::nullopt, files[2], 2},
                             {"SCNID", "PATHNO", std::nullopt, files[2], 3}};
    for (const want& w : expected) {
        ASSERT_EQ(rows.next(), tarvel::catalogue_reader::step::row);
        EXPECT_EQ(rows.field(rows.column(cat::SCNID)), w.id);
        EXPECT_EQ(rows.field(rows.column(cat::PATHNO)), w.path);
        if (rows.file() == files[0]) {
            const auto t = rows.field(rows.column(cat::TBLNO));
            EXPECT_EQ(t ? std::optional<std::string>(std::string(*t)) : std::nullopt, w.tblno);
        } else {
            EXPECT_EQ(rows.column(cat::TBLNO), -1);
        }
        EXPECT_EQ(rows.file(), w.file);
        EXPECT_EQ(rows.line_no(), w.line);
    }
    // The wide row: split into k_max_fields fields, the last holding the rest.
    std::vector<std::string_view> fields;
    tarvel::split_row(rows.line(), fields);
    ASSERT_EQ(fields.size(), tarvel::k_max_fields);
    // Fields 0 and 1 are PATHNO and SCNID, 2 to 254 take 253 X's: the last holds the
    // other 47, commas included.
    std::string rest = "X";
    for (int i = 1; i < 47; ++i) rest += ",X";
    EXPECT_EQ(fields.back(), rest);
    EXPECT_EQ(rows.next(), tarvel::catalogue_reader::step::end);
}

TEST(Catalogue, UnreadableFilesNamed) {
    testsupport::scratch_dir dir;
    testsupport::write_file(dir / "empty.csv", "");
    const std::vector<std::string> missing = {(dir / "none.csv").string()};
    tarvel::catalogue_reader a(missing);
    EXPECT_EQ(a.next(), tarvel::catalogue_reader::step::cannot_open);
    EXPECT_EQ(a.file(), missing[0]);
    const std::vector<std::string> empty = {(dir / "empty.csv").string()};
    tarvel::catalogue_reader b(empty);
    EXPECT_EQ(b.next(), tarvel::catalogue_reader::step::no_header);
    EXPECT_EQ(b.file(), empty[0]);
}

}  // namespace
