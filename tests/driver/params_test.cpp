// The run parameter file reader, the completion of the settings and the settings
// report, over in-memory files.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver/settings/params.h"
#include "tests/support/param_file.h"
#include "tarvel/run/text.h"
#include "tests/support/core_names.h"

namespace {

using tmp_file = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A temporary file holding `text`, positioned at its start.
tmp_file input_of(const std::string& text) {
    // The handle closes the stream when it goes out of scope; a null stream never reaches fclose,
    // since unique_ptr skips its deleter for null.
    tmp_file f(std::tmpfile(), &std::fclose);
    if (!f) throw std::runtime_error("tmpfile failed");
    std::fwrite(text.data(), 1, text.size(), f.get());
    // A stream that was written must be repositioned before it is read; without this the first
    // read would start after the text.
    std::rewind(f.get());
    return f;
}

// Collects what is reported.
class captured_output {
public:
    // Handed out as the base type that the tested functions take. The reference points into this
    // object, so the object must outlive the call that writes to it.
    message_sink& file() { return sink_; }
    std::string text() const { return sink_.text(); }

private:
    string_sink sink_;
};

// Compares field by field with EXPECT, so one failing row shows every compared field that differs.
// A field added to run_settings must be added here too, or a wrong value in it goes unnoticed.
void expect_settings_eq(const run_settings& a, const run_settings& b) {
    EXPECT_EQ(a.inventry_dir, b.inventry_dir);
    EXPECT_EQ(a.out_file, b.out_file);
    EXPECT_EQ(a.scene_id, b.scene_id);
    EXPECT_EQ(a.rsp, b.rsp);
    EXPECT_EQ(a.center_fram, b.center_fram);
    EXPECT_EQ(a.opr_mode, b.opr_mode);
    EXPECT_EQ(a.tbl_no, b.tbl_no);
    EXPECT_EQ(a.termcont_st, b.termcont_st);
    EXPECT_EQ(a.termcont_ed, b.termcont_ed);
    EXPECT_EQ(a.termseasony, b.termseasony);
    EXPECT_EQ(a.termseasond, b.termseasond);
    EXPECT_EQ(a.com_class, b.com_class);
    EXPECT_EQ(a.a_d, b.a_d);
}

run_settings with_rsp(const std::string& rsp) {
    run_settings s;
    s.rsp = rsp;
    return s;
}

TEST(ReadLine, SplitsLinesLongerThanTheLimit) {
    struct row {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // The limit of 255 counts the line end: 254 characters and a line feed fill one piece, while
    // 255 characters leave the line feed to come back as a piece of its own.
    const std::string a255(255, 'a');
    const row rows[] = {
        {"empty file", "", {}},
        {"short lines", "x\n\ny", {"x\n", "\n", "y"}},
        {"255 characters and line end", a255 + "\n", {a255, "\n"}},
        {"254 characters and line end", std::string(254, 'a') + "\n", {std::string(254, 'a') + "\n"}},
        {"longer line", a255 + a255 + "bc\n", {a255, a255, "bc\n"}},
        {"CR kept", "k = v\r\n", {"k = v\r\n"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const tmp_file in = input_of(r.text);
        std::vector<std::string> got;
        // The loop ends at the first false return, so the empty file must give no line at all, and
        // a last line without a line end must still be delivered.
        for (std::string line; read_line(in.get(), line, 255, long_line::split);) got.push_back(line);
        EXPECT_EQ(got, r.lines);
    }
}

TEST(ReadParams, Grammar) {
    struct row {
        const char* name;
        std::string text;
        run_settings expected;
        int errors;
        int warnings;
        std::string out;
    };
    run_settings class_m_d;
    class_m_d.com_class = CLASS_M;
    class_m_d.a_d = AD_DESCENDING;
    class_m_d.rsp = "5";
    run_settings quoted_out;
    quoted_out.out_file = "my result.txt";
    run_settings unquoted_out;
    unquoted_out.out_file = "my";
    run_settings class_all;
    class_all.com_class = CLASS_ALL;
    run_settings ascending;
    ascending.a_d = AD_ASCENDING;
    run_settings terms;
    terms.termcont_st = "20200101";
    terms.termcont_ed = "2020-12-31";
    terms.termseasony = "2015-";
    terms.termseasond = "1101-0228";
    run_settings all_text;
    all_text.inventry_dir = "inv";
    all_text.scene_id = "S1";
    all_text.center_fram = "C";
    all_text.opr_mode = "O";
    all_text.tbl_no = "T";
    const std::string a249(249, 'a');

    // In each row {} stands for default settings, and the numbers are errors, then warnings. A
    // refused line leaves the earlier value in place and reading goes on. A replacement warns only
    // when the old value was set: an empty RSP followed by 5 is silent, 100 followed by an empty
    // value warns. The NUL row passes its length of 13, since a string built from the literal
    // alone would end at the NUL.
    const row rows[] = {
        {"comments, blank and white-space lines", "# RSP = 1\n\n \t\r\n\v\f\nRSP = 2\n", with_rsp("2"), 0, 0, ""},
        {"indented # is no comment", "  # note\n", {}, 1, 0, "ERROR : no '=' at line 1 in file 'p.txt'\n"},
        {"comment after a value", "RSP = 100 # comment\n", with_rsp("100"), 0, 0, ""},
        {"no '='", "RSP 5\n", {}, 1, 0, "ERROR : no '=' at line 1 in file 'p.txt'\n"},
        {"no key", "\n = 5\n", {}, 1, 0, "ERROR : no KEY at line 2 in file 'p.txt'\n"},
        {"key is the first word", "RSP extra words = 5\n", with_rsp("5"), 0, 0, ""},
        {"key without blanks", "RSP=5\n", with_rsp("5"), 0, 0, ""},
        {"keys and words ignore case", "com_class = m\nA/d = d\nrSp = 5\n", class_m_d, 0, 0, ""},
        {"every text key", "inventry_dir = inv\nSCENE_ID = S1\ncenter_fram = C\nopr_mode = O\ntbl_no = T\n",
         all_text, 0, 0, ""},
        {"term keys", "TermCont_ST=20200101\nTermCont_ED = 2020-12-31\nTermSeasonY = 2015-\nTermSeasonD = 1101-0228\n",
         terms, 0, 0, ""},
        {"unknown key as written", "Rsp_x = 1\n", {}, 1, 0,
         "ERROR : unknown KEY 'Rsp_x' is specified at line 1 in file 'p.txt'\n"},
        {"double quotes keep blanks", "Out_File = \"my result.txt\" rest\n", quoted_out, 0, 0, ""},
        {"unquoted value ends at a blank", "Out_File = my result.txt\n", unquoted_out, 0, 0, ""},
        {"single quotes keep tab, = and the other quote", "RSP = 'a\t= \"b'\n", with_rsp("a\t= \"b"), 0, 0, ""},
        {"quote right after =", "RSP='x y'\n", with_rsp("x y"), 0, 0, ""},
        {"unbalanced single quote", "RSP = 'abc\"\n", {}, 1, 0,
         "ERROR : unbalanced quotation <'> at line 1 in file 'p.txt'\n"},
        {"unbalanced double quote", "RSP = \"abc\n", {}, 1, 0,
         "ERROR : unbalanced quotation <\"> at line 1 in file 'p.txt'\n"},
        {"tab inside an unquoted value", "RSP = 1\t2 3\n", with_rsp("1\t2"), 0, 0, ""},
        {"tab after an unquoted value", "RSP = 100\t\n", with_rsp("100\t"), 0, 0, ""},
        {"leading tabs skipped", "RSP =\t\t100\n", with_rsp("100"), 0, 0, ""},
        {"CR LF line end", "RSP = 100\r\n", with_rsp("100"), 0, 0, ""},
        {"last line without line end", "RSP = 100", with_rsp("100"), 0, 0, ""},
        {"empty value", "RSP =\n", {}, 0, 0, ""},
        {"empty quoted value", "RSP = ''\n", {}, 0, 0, ""},
        {"empty value clears", "RSP = 100\nRSP =\n", {}, 0, 1,
         "WARNING : RSP = '100' is replaced by  '' at line 2\n"},
        {"empty setting is not replaced", "RSP =\nRSP = 5\n", with_rsp("5"), 0, 0, ""},
        {"later value wins", "#\nRSP = 100\n\n\nrsp = 200\n", with_rsp("200"), 0, 1,
         "WARNING : RSP = '100' is replaced by  '200' at line 5\n"},
        {"Com_Class replaced", "\n\nCom_Class = ALL\nCom_Class = m\n", [] {
             run_settings s;
             s.com_class = CLASS_M;
             return s;
         }(),
         0, 1, "WARNING : Com_Class = 'ALL' is replaced by  'm' at line 4\n"},
        {"Com_Class AUTO refused, class kept", "Com_Class = ALL\nCom_Class = AUTO\n", class_all, 1, 0,
         "ERROR : unknown Com_Class = 'AUTO' is specified at line 2 in file 'p.txt'\n"},
        {"A/D replaced", "A/D = d\nA/D = a\n", ascending, 0, 1,
         "WARNING : A/D = 'D' is replaced by  'a' at line 2\n"},
        {"A/D refused, direction kept", "A/D = a\nA/D = x\n", ascending, 1, 0,
         "ERROR : unknown A/D = 'x' is specified at line 2 in file 'p.txt'\n"},
        {"empty Com_Class refused", "Com_Class =\n", {}, 1, 0,
         "ERROR : unknown Com_Class = '' is specified at line 1 in file 'p.txt'\n"},
        {"line of 255 characters: its line end is a line of its own", "RSP = " + a249 + "\nFoo\n",
         with_rsp(a249), 1, 0, "ERROR : no '=' at line 3 in file 'p.txt'\n"},
        {"longer line continues as the next line", "RSP = " + a249 + "bbb\n", with_rsp(a249), 1, 0,
         "ERROR : no '=' at line 2 in file 'p.txt'\n"},
        {"byte-order mark at the start of the file", "\xEF\xBB\xBFRSP = 1\n", with_rsp("1"), 0, 0, ""},
        {"byte-order mark on a later line is part of it", "RSP = 1\n\xEF\xBB\xBFRSP = 2\n", with_rsp("1"), 1, 0,
         "ERROR : unknown KEY '\xEF\xBB\xBFRSP' is specified at line 2 in file 'p.txt'\n"},
        {"text after a NUL byte is not part of the line", std::string("RSP = 1\0 = 2\n", 13), with_rsp("1"), 0,
         0, ""},
        {"errors collected over the whole file", "a\nRSP = 1\nb = 1\nRSP = 2\nA/D = both\n", with_rsp("2"), 3,
         1,
         "ERROR : no '=' at line 1 in file 'p.txt'\n"
         "ERROR : unknown KEY 'b' is specified at line 3 in file 'p.txt'\n"
         "WARNING : RSP = '1' is replaced by  '2' at line 4\n"
         "ERROR : unknown A/D = 'both' is specified at line 5 in file 'p.txt'\n"},
    };
    // Every row gets its own file, sink and settings; settings shared between rows would make a
    // repeated key look like a replacement and add warnings.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const tmp_file in = input_of(r.text);
        captured_output out;
        run_settings s;
        // The name 'p.txt' serves the messages only; the lines come from the open stream, and no
        // file of that name is needed.
        const param_counts counts = read_params(in.get(), "p.txt", s, out.file());
        EXPECT_EQ(counts.errors, r.errors);
        EXPECT_EQ(counts.warnings, r.warnings);
        // The text is compared whole, so the order of errors and warnings matters as well as their
        // wording; in the last row they follow the line numbers 1, 3, 4 and 5.
        EXPECT_EQ(out.text(), r.out);
        expect_settings_eq(s, r.expected);
    }
}

// Both a fault and the end of the file stop the reading of lines, so the reader has to tell them
// apart; otherwise an unreadable file would pass as an empty one with no errors.
TEST(ReadParams, ReadFaultIsAnError) {
    // A directory opens but cannot be read as a file.
    const tmp_file dir(std::fopen(".", "r"), &std::fclose);
    // ASSERT leaves the test here when the open fails, so that a null stream is not handed to the
    // reader.
    ASSERT_TRUE(dir);
    captured_output out;
    run_settings s;
    const param_counts counts = read_params(dir.get(), "./", s, out.file());
    EXPECT_EQ(counts.errors, 1);
    EXPECT_EQ(out.text(), "ERROR : cannot read file './'\n");
}

TEST(ReadParamFile, MissingFile) {
    captured_output out;
    run_settings s;
    EXPECT_FALSE(testsupport::read_param_file("no/such/file.txt", s, out.file()));
    EXPECT_EQ(out.text(), "ERROR : cannot open file 'no/such/file.txt'\n");
}

TEST(CompleteSettings, DefaultsAndResultFile) {
    struct row {
        const char* name;
        run_settings given;
        const char* result_arg;  // nullptr: one argument only
        std::string result_file;
        std::string out;
    };
    // Used twice: alone, where no Out_File message is due because the value was given, and with a
    // result argument, where 'r.csv' replaces 'o.csv' and is announced.
    run_settings out_file_given;
    out_file_given.out_file = "o.csv";
    run_settings all_given;
    all_given.inventry_dir = "inv";
    all_given.out_file = "o.csv";
    all_given.com_class = CLASS_M;
    all_given.a_d = AD_DESCENDING;
    // A message is expected for each value that had to be filled in or overridden, so the last
    // row, with all four given, expects an empty text.
    const row rows[] = {
        {"nothing given", {}, nullptr, "./result.txt",
         "MESSAGE : Inventry_Dir is set to directory './inventry'\n"
         "MESSAGE : Out_File is set to './result.txt'\n"
         "MESSAGE : Com_Class is set to ALL\n"
         "MESSAGE : A/D is set to A and D\n"},
        {"Out_File given", out_file_given, nullptr, "o.csv",
         "MESSAGE : Inventry_Dir is set to directory './inventry'\n"
         "MESSAGE : Com_Class is set to ALL\n"
         "MESSAGE : A/D is set to A and D\n"},
        {"result file argument wins over Out_File", out_file_given, "r.csv", "r.csv",
         "MESSAGE : Inventry_Dir is set to directory './inventry'\n"
         "MESSAGE : Out_File is set to r.csv\n"
         "MESSAGE : Com_Class is set to ALL\n"
         "MESSAGE : A/D is set to A and D\n"},
        {"everything given", all_given, nullptr, "o.csv", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A copy, because complete_settings fills the settings in place and the checks below still
        // need the values as given.
        run_settings s = r.given;
        captured_output out;
        // A std::string may not be built from a null pointer, hence the empty text; the call below
        // then passes nullptr, not this empty text, to mean that no argument was given.
        const std::string arg = r.result_arg ? r.result_arg : "";
        EXPECT_EQ(complete_settings(s, r.result_arg ? &arg : nullptr, out.file()), r.result_file);
        EXPECT_EQ(out.text(), r.out);
        // The expected value follows from the row: a field left unset takes its default, a given
        // one is kept. With all_given the class stays CLASS_M, while the other rows end with
        // CLASS_ALL.
        EXPECT_EQ(s.inventry_dir, r.given.inventry_dir.empty() ? "./inventry" : r.given.inventry_dir);
        EXPECT_EQ(s.com_class, r.given.com_class == CLASS_UNSET ? CLASS_ALL : r.given.com_class);
        EXPECT_EQ(s.a_d, r.given.a_d == AD_UNSET ? AD_BOTH : r.given.a_d);
    }
}

// Labels are padded to the 11 characters of Center_Fram so that the equals signs line up; RSP gets
// 8 extra blanks before the one ahead of '='.
TEST(SettingsReport, FiveAlignedLines) {
    run_settings s;
    s.rsp = "100";
    s.center_fram = "2900";
    s.opr_mode = "FBS";
    s.tbl_no = "7";
    const struct {
        int a_d;
        const char* shown;
    } rows[] = {{AD_ASCENDING, "A"}, {AD_DESCENDING, "D"}, {AD_BOTH, "A and D"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.shown);
        s.a_d = r.a_d;
        // The literal is made a std::string first, because two char pointers cannot be added with
        // +.
        EXPECT_EQ(settings_report(conditions_of(s)), std::string("MESSAGE : RSP         = 100\n"
                                                  "MESSAGE : Center_Fram = 2900\n"
                                                  "MESSAGE : Opr_Mode    = FBS\n"
                                                  "MESSAGE : TBL_No      = 7\n"
                                                  "MESSAGE : A/D         = ") +
                                          r.shown + "\n");
    }
}

}  // namespace
