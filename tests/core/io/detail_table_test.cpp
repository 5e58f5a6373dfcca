// The detail table: the row written for a pair, reading it back, and the check of a
// detail table against its result table.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tarvel/io/detail_table.h"
#include "tests/support/detail_check.h"
#include "tests/support/files.h"

namespace {

using tarvel::detail_row;
using tarvel::make_detail_row;

// The fields are mode, band, wavelength in metres, range bandwidth in hertz and source. The
// wavelength and bandwidth come back in the rows as 0.2360571 and 28000000.
const tarvel::sensor_entry k_fbs{"FBS", "L", 0.2360571, 28e6, "s"};
// At zero perpendicular baseline this model gives 0.2 + (1.0 - 0.2) exp(-days / 200), so 0.2 is
// the floor and 200 the decay time in days. The expected coherences below depend on these three
// numbers.
const tarvel::coherence_model k_l{1.0, 0.2, 200.0};

TEST(DetailTable, HeaderNamesTheAgreedColumns) {
    EXPECT_EQ(tarvel::detail_header(),
              "No,Master_SceneID,Slave_SceneID,Btemp,Bpara,Bperp,Slant_Range,Look_Angle,Incidence_Angle,"
              "Wavelength,Range_Bandwidth,Height_of_Ambiguity,Critical_Baseline,Bperp_Critical_Ratio,Coherence\n");
    // A header that is a correct beginning of the agreed one is still refused. The message quotes
    // the whole expected header without its line end, hence the cut of one character.
    EXPECT_EQ(tarvel::check_detail_header("No,Master_SceneID,Slave_SceneID"),
              "the header line " + tarvel::detail_header().substr(0, tarvel::detail_header().size() - 1) +
                  " is expected");
    // The check takes a line already stripped of its newline. A carriage return left over from a
    // CRLF file is tolerated, and an empty string means no problem.
    EXPECT_EQ(tarvel::check_detail_header(tarvel::detail_header().substr(0, tarvel::detail_header().size() - 1) + "\r"),
              "");
}

// The hand-worked pair of the figures test, written as a row.
TEST(DetailTable, RowOfTheHandWorkedPair) {
    // Height of ambiguity is 0.2360571 * 850000 * sin 38 / (2 * 500) = 123.53 m. The ratio is 500
    // / 14641.42 = 0.034150, and the coherence is (0.8 exp(-46 / 200) + 0.2) * (1 - 0.034150) =
    // 0.8071.
    const detail_row r = make_detail_row(7, "ODLA211310680", "ODLA205710680", 46, 0.42, 500, 850000, 34.3, 38,
                                         k_fbs, k_l);
    EXPECT_EQ(tarvel::format_detail_row(r),
              "7,ODLA211310680,ODLA205710680,46,0.42,500.00,850000.000,34.300000,38.000000,0.2360571,28000000,"
              "123.53,14641.42,0.034150,0.8071\n");
    // 0.8 exp(-12 / 200) + 0.2 = 0.9534; no height of ambiguity.
    const detail_row zero = make_detail_row(8, "A", "B", -12, 0.0, 0.0, 850000, 34.3, 38, k_fbs, k_l);
    // A zero perpendicular baseline would divide by zero in the height of ambiguity, so that field
    // is empty while the other sensor figures stay. The days count by their size: -12 decays like
    // 12.
    EXPECT_EQ(tarvel::format_detail_row(zero),
              "8,A,B,-12,0.00,0.00,850000.000,34.300000,38.000000,0.2360571,28000000,,14641.42,0.000000,0.9534\n");
}

// A mode the sensor table does not know: the geometry stays, the six figures that
// need the sensor are empty together, and only all six empty read back as such.
TEST(DetailTable, RowWithoutTheSensorFigures) {
    const detail_row r =
        tarvel::make_detail_row_without_sensor(4, "A", "B", 46, 0.42, 500, 850000, 34.3, 38);
    const std::string line = tarvel::format_detail_row(r);
    EXPECT_EQ(line, "4,A,B,46,0.42,500.00,850000.000,34.300000,38.000000,,,,,,\n");
    detail_row back;
    // The formatter ends the row with a newline and the parser expects none, so every read back
    // drops the last character. The parser reports success as an empty string.
    ASSERT_EQ(tarvel::parse_detail_row(line.substr(0, line.size() - 1), back), "");
    EXPECT_FALSE(back.sensor_figures);
    // An empty height of ambiguity alone also occurs with a zero baseline, so sensor_figures is
    // the member that tells the two kinds of row apart.
    EXPECT_FALSE(back.height_of_ambiguity_m);
    EXPECT_DOUBLE_EQ(back.slant_range_m, 850000);
    EXPECT_EQ(tarvel::format_detail_row(back), line);
    // With the wavelength present the row counts as one with sensor figures, so the first empty
    // field after it, column 11, is reported.
    EXPECT_EQ(tarvel::parse_detail_row("4,A,B,46,0.42,500.00,850000.000,34.300000,38.000000,0.2360571,,,,,", back),
              "column 11 (Range_Bandwidth): '' is not a number");
    // Leaving out the sensor does not leave out the geometry check: an infinite incidence angle
    // still throws.
    EXPECT_THROW(tarvel::make_detail_row_without_sensor(4, "A", "B", 46, 0.42, 500, 850000, 34.3, std::numeric_limits<double>::infinity()),
                 tarvel::figures_error);
}

TEST(DetailTable, RowsReadBack) {
    // The slant range has more decimals than the row keeps: 861234.5678 is written as 861234.568.
    // The negative baselines show that signs survive.
    const detail_row r = make_detail_row(3, "S1", "S2", 92, -1.37, -419.16, 861234.5678, 34.3, 39.2, k_fbs, k_l);
    const std::string line = tarvel::format_detail_row(r);
    detail_row back;
    ASSERT_EQ(tarvel::parse_detail_row(line.substr(0, line.size() - 1), back), "");
    EXPECT_EQ(back.no, 3);
    EXPECT_EQ(back.master_id, "S1");
    EXPECT_EQ(back.btemp_days, 92);
    EXPECT_DOUBLE_EQ(back.bperp_m, -419.16);
    ASSERT_TRUE(back.height_of_ambiguity_m);
    // The column is written with two decimals, so the value read back may differ from the computed
    // one by up to half of the last digit, 0.005.
    EXPECT_NEAR(*back.height_of_ambiguity_m, *r.height_of_ambiguity_m, 0.005);
    EXPECT_EQ(tarvel::format_detail_row(back), line);  // every figure keeps its written decimals

    struct case_ { std::string line, problem; };
    // Apart from the first, each text has all fifteen fields and one bad value, so the message
    // must name that column. Column 12 may be empty by itself, as most of these rows show, but an
    // empty column 15 is refused because the other sensor figures are present.
    const case_ bad[] = {
        {"1,A,B,3", "4 fields found, 15 expected"},
        {"x,A,B,3,0,0,1,1,1,1,1,,1,0,0.5", "column 1 (No): 'x' is not an integer"},
        {"1,,B,3,0,0,1,1,1,1,1,,1,0,0.5", "column 2 (Master_SceneID): '' is not a scene id"},
        {"1,A,B,3.5,0,0,1,1,1,1,1,,1,0,0.5", "column 4 (Btemp): '3.5' is not an integer"},
        {"1,A,B,3,0,0,1,1,1,1,1,inf,1,0,0.5", "column 12 (Height_of_Ambiguity): 'inf' is not a number or empty"},
        {"1,A,B,3,0,0,1,1,1,1,1,,1,0,1.5", "column 15 (Coherence): '1.5' is not a coherence between 0 and 1"},
        {"1,A,B,3,0,0,1,1,1,1,1,,1,0,", "column 15 (Coherence): '' is not a number"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.line);
        detail_row d;
        EXPECT_EQ(tarvel::parse_detail_row(c.line, d), c.problem);
    }
}

TEST(DetailTable, IdsThatACsvFieldCannotHoldAreRefused) {
    // A comma, a quote or a newline inside an id would shift the fields or split the row when it
    // is read back, and an empty id is what the parser refuses in column 2.
    for (const char* id : {"", "A,B", "A\"B", "A\nB"}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(make_detail_row(1, id, "B", 0, 0, 1, 850000, 34.3, 38, k_fbs, k_l), std::invalid_argument);
    }
    // An incidence angle of 95 degrees is a fault of the geometry, not of an id, so it has its own
    // exception type.
    EXPECT_THROW(make_detail_row(1, "A", "B", 0, 0, 1, 850000, 34.3, 95, k_fbs, k_l), tarvel::figures_error);
}

// Result rows as the driver writes them (only the columns the check reads matter).
std::string result_row(int no, const char* master, const char* slave, double bpara, double bperp) {
    // snprintf cuts off whatever exceeds the buffer, including the final newline, so the ids
    // passed here have to stay short.
    char buf[512];
    // Two decimals match the baselines of the detail row, and %.2f keeps the sign of a negative
    // zero. The check depends on both.
    std::snprintf(buf, sizeof buf,
                  "%8d,  57,   680,   A, 20/02/2020_13:42:19.874, 05/01/2020_13:42:17.215, %10.2f, %10.2f, %15s,"
                  "  35.409,  139.198,   G,   7,  FBS,    HH,  34.3,    *, *******,   Y, %15s,  35.412,  139.201,"
                  "   G,   7,  FBS,    HH,  34.3,    *, *******,   Y\n",
                  no, bpara, bperp, master, slave);
    return buf;
}

const std::string k_result_header =
    "      No, RSP, Frame, A/D, Master_Observation_Time,  Slave_Observation_Time,      Bpara,      Bperp, "
    " Master_SceneID,     Lat,      Lon, Orb, TBL, Mode,   Pol, Nadir, Scan,   Burst, Yaw,   Slave_SceneID,"
    "     Lat,      Lon, Orb, TBL, Mode,   Pol, Nadir, Scan,   Burst, Yaw\n";

// Number, ids and baselines are the parameters because the check compares them with the result
// table. Days, geometry and sensor are fixed, since the result table has no counterpart to
// compare.
std::string detail_line(long no, const char* master, const char* slave, double bpara, double bperp) {
    return tarvel::format_detail_row(make_detail_row(no, master, slave, 46, bpara, bperp, 850000, 34.3, 38, k_fbs, k_l));
}

TEST(DetailTable, CheckAgainstTheResultTable) {
    testsupport::scratch_dir dir;
    const std::string result = k_result_header + result_row(1, "M1", "S1", 0.42, 351.58) +
                               result_row(2, "M1", "S2", -1.37, -419.16) + result_row(3, "S2", "S1", -0.95, -769.79);
    testsupport::write_file(dir / "result.txt", result);
    const std::string good = tarvel::detail_header() + detail_line(1, "M1", "S1", 0.42, 351.58) +
                             detail_line(2, "M1", "S2", -1.37, -419.16) + detail_line(3, "S2", "S1", -0.95, -769.79);
    // The expected messages below quote the detail path, so it has to be known before the cases
    // are built.
    const std::string r = (dir / "result.txt").string(), d = (dir / "detail.csv").string();

    struct case_ { const char* what; std::string detail; std::string problem; };
    // Each faulty text departs from the matching one in a single way. The baseline case differs by
    // one centimetre, 351.57 against 351.58, the smallest step the written form can show. An empty
    // detail table is a fault here because the result table has pairs.
    const case_ cases[] = {
        {"matching", good, ""},
        {"one row short", tarvel::detail_header() + detail_line(1, "M1", "S1", 0.42, 351.58) +
                              detail_line(2, "M1", "S2", -1.37, -419.16),
         "'" + d + "' line 4: the detail table ends before the result table's line 4"},
        {"one row more", good + detail_line(4, "S2", "S1", -0.95, -769.79),
         "'" + d + "' line 5: a row beyond the result table's last pair"},
        {"other number", tarvel::detail_header() + detail_line(1, "M1", "S1", 0.42, 351.58) +
                             detail_line(5, "M1", "S2", -1.37, -419.16) + detail_line(3, "S2", "S1", -0.95, -769.79),
         "'" + d + "' line 3: pair number 5, 2 in the result table (line 3)"},
        {"ids swapped", tarvel::detail_header() + detail_line(1, "S1", "M1", 0.42, 351.58) +
                            detail_line(2, "M1", "S2", -1.37, -419.16) + detail_line(3, "S2", "S1", -0.95, -769.79),
         "'" + d + "' line 2: pair S1 - M1, M1 - S1 in the result table (line 2)"},
        {"other baseline", tarvel::detail_header() + detail_line(1, "M1", "S1", 0.42, 351.57) +
                               detail_line(2, "M1", "S2", -1.37, -419.16) + detail_line(3, "S2", "S1", -0.95, -769.79),
         "'" + d + "' line 2: baselines 0.42 m, 351.57 m; 0.42 m, 351.58 m in the result table (line 2)"},
        {"no header", good.substr(tarvel::detail_header().size()),
         "'" + d + "' line 1: the header line " + tarvel::detail_header().substr(0, tarvel::detail_header().size() - 1) +
             " is expected"},
        {"empty", "", "'" + d + "' is empty but the result table holds pairs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so the path quoted in the messages holds for all of
        // them.
        testsupport::write_file(dir / "detail.csv", c.detail);
        EXPECT_EQ(testsupport::check_detail_table(d, r), c.problem);
    }
    // Numbers equal but written with other signs: -0.00 is not 0.00.
    testsupport::write_file(dir / "zero_result.txt", k_result_header + result_row(1, "M1", "S1", -0.0, 351.58));
    // The first baseline is written as 0.00 here and as -0.00 in the result table. A numeric
    // comparison would call them equal, so the expected fault shows that the written forms are
    // compared.
    testsupport::write_file(dir / "detail.csv", tarvel::detail_header() + detail_line(1, "M1", "S1", 0.0, 351.58));
    EXPECT_EQ(testsupport::check_detail_table(d, (dir / "zero_result.txt").string()),
              "'" + d + "' line 2: baselines 0.00 m, 351.58 m; -0.00 m, 351.58 m in the result table (line 2)");
    // A result table without pairs and an empty detail table, or one with its header alone.
    testsupport::write_file(dir / "empty_result.txt", "");
    for (const std::string& text : {std::string(), tarvel::detail_header()}) {
        testsupport::write_file(dir / "detail.csv", text);
        // The same empty text was a fault above; without pairs in the result table there is
        // nothing for it to lack.
        EXPECT_EQ(testsupport::check_detail_table(d, (dir / "empty_result.txt").string()), "");
    }
    // The result table exists here, so the message can only concern the detail table.
    EXPECT_EQ(testsupport::check_detail_table((dir / "missing.csv").string(), r),
              "cannot open detail table '" + (dir / "missing.csv").string() + "'");
}

}  // namespace
