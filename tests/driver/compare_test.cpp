// Scene comparison: dates and the path / direction / frame match of targets, as
// the target table takes them and as the reference way reads them from the
// scene summary files.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/files.h"
#include "tests/driver/pairs_fixture.h"
#include "tests/driver/reference/plain_pairs.h"
#include "tarvel/search/scene_files.h"
#include "tarvel/search/target_table.h"
#include "tarvel/run/text.h"

namespace {

using pairs_fixture::run_in_dir;
using pairs_fixture::scene;
using testsupport::scratch_dir;

// The stream reads the string's own buffer, so the string must outlive the stream and must not be
// resized while it is open. The size leaves out the terminating null, so reading ends after the
// last character of the text.
file_ptr memory_file(std::string& text) {
    return file_ptr(fmemopen(text.data(), text.size(), "r"));
}

TEST(SummaryDateNumber, TakesFirstEightCharacters) {
    struct case_ {
        const char* name;
        const char* line;
        long date;
    };
    // Reading stops at the first character that is not a digit: "2020ab15" gives 2020, and the
    // seven digits of "9990101" end at the newline. Eight characters is the upper limit, so
    // "123456789012" gives 12345678. A line with no leading digit gives 0, not an error.
    const case_ cases[] = {
        {"full line 1", "20200115123456789\n", 20200115},
        {"date only", "20200115\n", 20200115},
        {"short year", "9990101\n", 9990101},
        {"blank", "\n", 0},
        {"no number", "abcdefgh\n", 0},
        {"digits then letters", "2020ab15\n", 2020},
        {"longer digits cut at eight", "123456789012\n", 12345678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summary_date_number(c.line), c.date);
    }
}

TEST(SummaryLinesMatch, ComparesPathDirectionAndFrameLinesExactly) {
    scene base{.id = "A"};
    struct case_ {
        const char* name;
        scene other;
        int matched;
    };
    // Each copy changes a single field of the base scene, so a failing case points at one summary
    // line.
    scene other_date = base, other_id = base, other_path = base, zero_path = base,
          lower_dir = base, other_frame = base, other_lat = base;
    other_date.datetime = "20210101000000000";
    other_id.id = "B";
    other_lat.lat = "-1.0";
    other_path.path_no = "58";
    // "057" and "57" are the same number but different text; the expected 0 pins a comparison by
    // characters.
    zero_path.path_no = "057";
    lower_dir.direction = "a";
    other_frame.frame = "2910";
    const case_ cases[] = {
        {"identical", base, 1},
        {"other lines differ", other_date, 1},
        {"other id", other_id, 1},
        {"other latitude", other_lat, 1},
        {"path differs", other_path, 0},
        {"path with leading zero", zero_path, 0},
        {"direction in lower case", lower_dir, 0},
        {"frame differs", other_frame, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string a = pairs_fixture::summary_text(base);
        std::string b = pairs_fixture::summary_text(c.other);
        const file_ptr fa = memory_file(a), fb = memory_file(b);
        // Stops here if a stream failed to open, so that no null pointer reaches the matcher.
        ASSERT_TRUE(fa && fb);
        EXPECT_EQ(summary_lines_match(fa.get(), fb.get()), c.matched);
    }
}

TEST(SummaryLinesMatch, FileEndingBeforeLineElevenDoesNotMatch) {
    std::string whole = pairs_fixture::summary_text(scene{.id = "A"});
    // Both files cut after line 10: lines 4 and 6 agree but there is no line 11.
    std::string cut;
    // Each pass moves pos just past the next newline, so after ten passes it equals the length of
    // the first ten lines, newlines included. The text needs at least ten newlines: a failed find
    // returns npos, and adding 1 wraps pos back to 0.
    std::size_t pos = 0;
    for (int i = 0; i < 10; ++i) pos = whole.find('\n', pos) + 1;
    cut = whole.substr(0, pos);
    // A second copy gives each stream a buffer of its own.
    std::string cut2 = cut;
    const file_ptr fa = memory_file(cut), fb = memory_file(cut2);
    EXPECT_EQ(summary_lines_match(fa.get(), fb.get()), 0);
}

TEST(GetSceneDate, ReadsSummaryOrWarns) {
    scratch_dir dir;
    pairs_fixture::lay_out(dir.path(), {scene{.id = "S1", .datetime = "20191231235959999"}});
    // The file exists but has no first line, so opening succeeds and the format warning is reached
    // instead of the open warning.
    testsupport::write_file(dir / "work" / "EMPTY_cmp.dat", "");
    const auto r = run_in_dir(dir.path(), [](message_sink& out) {
        // A braced list is evaluated left to right, which fixes the order of the two warnings:
        // NONE, then EMPTY. As direct arguments of say() the calls would have no fixed order.
        const long dates[] = {get_scene_date("S1", out), get_scene_date("NONE", out),
                              get_scene_date("EMPTY", out)};
        say(out, "%ld %ld %ld\n", dates[0], dates[1], dates[2]);
    });
    // A missing or empty summary costs only a warning and a date of 0; the run goes on, unlike in
    // is_scene_matched, which ends it with 255.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out,
              "WARN. : get scene date : cannot open file(2) './work/NONE_cmp.dat'\n"
              "WARN. : get scene date : invalid file format './work/EMPTY_cmp.dat'\n"
              "20191231 0 0\n");
}

TEST(IsSceneMatched, MissingSummaryEndsWith255NamingTheFirstMissingFile) {
    struct case_ {
        const char* name;
        const char* first;
        const char* second;
        const char* out;
    };
    // With both files missing, only NONE1 is reported: the run ends at the first file that cannot
    // be opened.
    const case_ cases[] = {
        {"first missing", "NONE", "S1",
         "WARN. : scene match : cannot open file(2) './work/NONE_cmp.dat'\n"},
        {"second missing", "S1", "NONE",
         "WARN. : scene match : cannot open file(2) './work/NONE_cmp.dat'\n"},
        {"both missing", "NONE1", "NONE2",
         "WARN. : scene match : cannot open file(2) './work/NONE1_cmp.dat'\n"},
    };
    scratch_dir dir;
    pairs_fixture::lay_out(dir.path(), {scene{.id = "S1"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run_in_dir(dir.path(), [&](message_sink&) { is_scene_matched(c.first, c.second); });
        EXPECT_EQ(r.exit_code, 255);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(IsSceneMatched, ReadsTheFilesOfBothScenes) {
    scratch_dir dir;
    // A1 and A2 differ in id and latitude, which the match ignores; B differs from them in path
    // number.
    pairs_fixture::lay_out(dir.path(), {scene{.id = "A1"}, scene{.id = "A2", .lat = "1.0"},
                                        scene{.id = "B", .path_no = "12"}});
    const auto r = run_in_dir(dir.path(), [](message_sink& out) {
        // The two orders of A1 and A2 check that the match is symmetric.
        say(out, "%d %d %d", is_scene_matched("A1", "A2"), is_scene_matched("A2", "A1"),
            is_scene_matched("A1", "B"));
    });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "1 1 0");
}

// The target table takes a scene's date and track from its inventory row exactly as
// the readers of the summary file written from that row take them: the reference
// way's date and line match over the files the selection writes.
TEST(MakeTarget, DateAndTrackAsTheFileReadersTakeThem) {
    struct case_ {
        std::string id, cdate, path, direction, frame;
    };
    // Cases F and G differ only in character 301 of the frame, past the point where the reader
    // cuts the line.
    const std::string long_frame(300, '9');
    const case_ cases[] = {
        {"A", "2020-01-15", "57", "A", "2900"},
        {"B", "1000-01-01", "7", "D", "5"},
        {"C", "2020-01-15", "057", "a", "29000"},
        {"D", "2021-03-04", "57", "A", "2900 "},      // a blank after the frame
        {"E", "2021-03-04", " 57", "A", "2900"},      // a blank before the path
        {"F", "2021-03-04", "57", "A", long_frame},   // a line cut by the reader
        {"G", "2021-03-04", "57", "A", long_frame + "1"},
    };
    scratch_dir dir;
    std::filesystem::create_directories(dir / "work");
    std::vector<target> targets;
    for (const case_& c : cases) {
        scene_row row;
        row.cdate = c.cdate;
        row.ctime = "12:34:56.789";
        row.pathno = c.path;
        row.obtdir = c.direction;
        row.cenflmno = c.frame;
        row.scnid = c.id;
        // The date and clock results are dereferenced unchecked, so a new case needs values that
        // both parsers accept.
        const long date = *tarvel::catalogue_date_number(row.cdate);
        const tarvel::catalogue_clock time = *tarvel::parse_catalogue_clock(row.ctime);
        // The summary file and the target come from the same row, date and time, so a disagreement
        // below can only come from how they are written, read or stored.
        testsupport::write_file(dir / "work" / (c.id + "_cmp.dat"), scene_summary_text(date, time, row));
        targets.push_back(make_target(c.id, date, time, row));
    }
    const auto r = run_in_dir(dir.path(), [&](message_sink& out) {
        // Every ordered pair is compared, a scene with itself included: 7 targets give 49
        // comparisons. Track equality must agree with the file match in both directions, so a
        // track that is too strict fails as well as one that is too loose.
        for (const target& a : targets) {
            SCOPED_TRACE(a.id);
            EXPECT_EQ(a.date, get_scene_date(a.id, out));
            for (const target& b : targets)
                EXPECT_EQ(a.track == b.track, is_scene_matched(a.id, b.id) == 1) << b.id;
        }
    });
    // Both readers print a warning when a summary cannot be opened, so empty output also shows
    // that the loop was not cut short by a missing file.
    EXPECT_EQ(r.out, "");
    // The cut frames match each other (the reader keeps the same first characters).
    EXPECT_EQ(targets[5].track, targets[6].track);
    // A and D share path and direction, and their frames differ only by the blank after "2900", so
    // the track must keep trailing blanks.
    EXPECT_NE(targets[0].track, targets[3].track);
}

}  // namespace
