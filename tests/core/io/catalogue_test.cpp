// The scene catalogue: rows written under one file's column order are read back by
// column name under another's; each file has its own header (BOM, letter case, CR LF
// line ends); header-only files are passed over; the field cap keeps the rest of a
// long row in its last field; files that cannot be read are named.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvel/io/catalogue.h"
#include "tests/support/files.h"

namespace {

namespace cat = tarvel::catalogue;

TEST(Catalogue, HeaderRowsOfTheWriters) {
    EXPECT_EQ(tarvel::catalogue_header(cat::k_import_columns),
              "SCNID,PATHNO,CENFLMNO,OBTDIR,OPEMD,TBLNO,OFFNADIR,POLARIZ,SCN_CDATE,SCN_CTIME,SCN_CLAT,SCN_CLON,"
              "ORBITSTAT,STEERING,SCN_POSX,SCN_POSY,SCN_POSZ,SCN_SPDX,SCN_SPDY,SCN_SPDZ,PLATFORM,GRANULE_UR,"
              "FOOTPRINT\n");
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

// An imported row written and read back by column name: each field in its column, each
// number to its decimals, and a number already as written is written the same again.
TEST(Catalogue, ImportedRowWrittenAndReadBack) {
    tarvel::import_row r;
    r.scene_id = "ALOS2_X";
    r.path = "161";
    r.frame = "0350";
    r.direction = "D";
    r.mode = "WD1";
    r.beam_table_number = 100;
    r.off_nadir_deg = 34.95;  // binary 34.9500000000000028...: 35.0 written
    r.polarisation = "HH+HV";
    r.date = "2024-01-02";
    r.time = "03:04:05.678";
    r.lat_deg = 35.12349;
    r.lon_deg = -0.0004;  // written -0.000
    r.orbit_status = "Unknown";
    r.steering = "ON";
    r.pos_km = {-3920.1234564, 3456.5, 4860.0000005};
    r.vel_kms = {-1.23456786, 6.1, 4.0};
    r.platform = "ALOS-2";
    r.granule_ur = "G1";
    r.footprint = "-109.418 24.502;-112.855 25.074;-113.443 21.894";
    const std::string row = tarvel::catalogue_row(r);
    EXPECT_EQ(row,
              "ALOS2_X,161,0350,D,WD1,100,35.0,HH+HV,2024-01-02,03:04:05.678,35.123,-0.000,Unknown,ON,"
              "-3920.123456,3456.500000,4860.000001,-1.2345679,6.1000000,4.0000000,ALOS-2,G1,"
              "-109.418 24.502;-112.855 25.074;-113.443 21.894\n");
    std::string header = tarvel::import_header();
    tarvel::cut_row_end(header);
    std::vector<std::string_view> names, fields;
    tarvel::split_row(header, names);
    std::string line = row;
    tarvel::cut_row_end(line);
    tarvel::split_row(line, fields);
    ASSERT_EQ(fields.size(), names.size());
    EXPECT_EQ(fields[static_cast<std::size_t>(tarvel::find_column(names, tarvel::catalogue::TBLNO))], "100");
    EXPECT_EQ(fields[static_cast<std::size_t>(tarvel::find_column(names, tarvel::catalogue::GRANULE_UR))], "G1");
    EXPECT_EQ(fields[static_cast<std::size_t>(tarvel::find_column(names, tarvel::catalogue::FOOTPRINT))],
              r.footprint);
    EXPECT_EQ(fields[static_cast<std::size_t>(tarvel::find_column(names, tarvel::catalogue::SCN_SPDX))],
              "-1.2345679");

    tarvel::import_row held = r;
    held.lat_deg = tarvel::as_written(r.lat_deg, tarvel::k_lat_lon_decimals);
    held.pos_km[0] = tarvel::as_written(r.pos_km[0], tarvel::k_position_decimals);
    held.vel_kms[0] = tarvel::as_written(r.vel_kms[0], tarvel::k_velocity_decimals);
    EXPECT_EQ(held.lat_deg, 35.123);
    EXPECT_EQ(held.pos_km[0], -3920.123456);
    EXPECT_EQ(held.vel_kms[0], -1.2345679);
    EXPECT_EQ(tarvel::catalogue_row(held), row);
}

}  // namespace
