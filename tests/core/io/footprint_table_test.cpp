// The footprint table: its header and rows as written, read back, and the texts that are
// not footprint tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvel/io/footprint_table.h"

namespace {

TEST(FootprintTable, WrittenAndReadBack) {
    const std::string text = tarvel::footprint_table_header() + tarvel::footprint_table_row("A", "0 0;1 0;1 1") +
                             tarvel::footprint_table_row("B", "");
    EXPECT_EQ(text, "SceneID,Footprint\nA,0 0;1 0;1 1\nB,\n");
    const std::vector<tarvel::footprint_entry> rows = tarvel::read_footprint_table(text, "f.csv");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].line, 2u);
    EXPECT_EQ(rows[0].scene_id, "A");
    EXPECT_EQ(rows[0].footprint, "0 0;1 0;1 1");
    EXPECT_EQ(rows[1].footprint, "");
    // A byte-order mark, carriage returns, blank lines and another letter case are read;
    // a comma of the footprint stays in it (for its reader to refuse).
    const auto crlf = tarvel::read_footprint_table("\xEF\xBB\xBFsceneid, FOOTPRINT\r\n\r\nC,1 1,2 2\r\n", "g.csv");
    ASSERT_EQ(crlf.size(), 1u);
    EXPECT_EQ(crlf[0].line, 3u);
    EXPECT_EQ(crlf[0].footprint, "1 1,2 2");
    EXPECT_TRUE(tarvel::read_footprint_table("SceneID,Footprint\n", "h.csv").empty());
}

TEST(FootprintTable, TextsThatAreNotFootprintTables) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "ERROR : 'f.csv' line 1: not a footprint table: no header\n"},
        {"SCNID,FOOTPRINT\nA,0 0\n", "ERROR : 'f.csv' line 1: not a footprint table: the header 'SceneID,Footprint' expected\n"},
        {"SceneID,Footprint,More\n", "ERROR : 'f.csv' line 1: not a footprint table: the header 'SceneID,Footprint' expected\n"},
        {"SceneID,Footprint\nA 0 0\n", "ERROR : 'f.csv' line 2: not a footprint table: a row without its comma\n"},
        {"SceneID,Footprint\nA,1 1\n,0 0\n", "ERROR : 'f.csv' line 3: not a footprint table: a row without a scene id\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            tarvel::read_footprint_table(c.text, "f.csv");
            ADD_FAILURE() << "read";
        } catch (const tarvel::footprint_table_error& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

}  // namespace
