// The notice of the terminal back end for a terminal smaller than 80x25.
#include "platform/console_term.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// lines is the exact result, so a case pins the wording chosen as well as every break.
struct NoticeCase {
    int cols, rows;
    Lines lines;
};

TEST(TermNotice, WrapsAndShortensToTheTerminal)
{
    // The first sentence has 63 characters, so at 60 columns it breaks before "lines.". At 40
    // columns the full text takes four rows; with only 3 rows the short form of 21 characters
    // replaces it. Below 5 columns a size is broken after its "x", and what the rows cannot hold
    // is dropped: 4x2 keeps only "80x" and "25".
    const NoticeCase cases[] = {
        {79, 25,
         {"Spoolwise needs a terminal of at least 80 columns and 25 lines.",
          "This one has 79 columns and 25 lines: please make it larger."}},
        {200, 3,
         {"Spoolwise needs a terminal of at least 80 columns and 25 lines.",
          "This one has 200 columns and 3 lines: please make it larger."}},
        {200, 1,
         {"Spoolwise needs a terminal of at least 80 columns and 25 lines. "
          "This one has 200 columns and 1 lines: please make it larger."}},
        {60, 20,
         {"Spoolwise needs a terminal of at least 80 columns and 25", "lines.",
          "This one has 60 columns and 20 lines: please make it larger."}},
        {40, 10,
         {"Spoolwise needs a terminal of at least", "80 columns and 25 lines.",
          "This one has 40 columns and 10 lines:", "please make it larger."}},
        {40, 3, {"Needs 80x25, has 40x3"}},
        {20, 5, {"Needs 80x25, has", "20x5"}},
        {10, 3, {"Needs", "80x25, has", "10x3"}},
        {11, 1, {"80x25 11x1"}},
        {5, 2, {"80x25", "5x2"}},
        {4, 4, {"80x", "25", "4x", "4"}},
        {3, 100, {"80x", "25", "3x", "100"}},
        {2, 30, {"80", "x", "25", "2x", "30"}},
        {4, 2, {"80x", "25"}},
        {1, 1, {"8"}},
    };
    for (const NoticeCase &c : cases)
        EXPECT_EQ(TermNoticeLines(c.cols, c.rows), c.lines) << c.cols << "x" << c.rows;
}

// The lines as one text, with a size broken after its "x" joined again.
std::string Joined(const Lines &lines)
{
    std::string text;
    // The pieces "80x", "25", "4x", "4" become "80x25 4x4": a space goes between lines except
    // after an "x".
    for (const std::string &l : lines) text += (text.empty() || text.back() == 'x' ? "" : " ") + l;
    return text;
}

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(TermNotice, EveryLineFitsAtEverySize)
{
    // The ranges run past 80x25 on purpose: the function must give fitting lines even for a
    // terminal that is large enough.
    for (int rows = 1; rows <= 30; rows++)
        for (int cols = 1; cols <= 100; cols++) {
            Lines lines = TermNoticeLines(cols, rows);
            ASSERT_FALSE(lines.empty()) << cols << "x" << rows;
            ASSERT_LE((int)lines.size(), rows) << cols << "x" << rows;
            for (const std::string &l : lines) {
                ASSERT_LE((int)l.size(), cols) << cols << "x" << rows << ": " << l;
                // A break uses up the space it falls on, so no line starts or ends with one.
                ASSERT_FALSE(l.empty() || l.front() == ' ' || l.back() == ' ') << cols << "x" << rows;
            }
            // From 5 columns and 4 lines on, both sizes can always be read.
            if (cols >= 5 && rows >= 4) {
                std::string w = std::to_string(cols), h = std::to_string(rows), text = Joined(lines);
                EXPECT_TRUE(Has(text, "80 columns and 25 lines") || Has(text, "80x25")) << text;
                // The leading space makes the width match from its first digit.
                EXPECT_TRUE(Has(text, " " + w + " columns and " + h + " lines") || Has(text, w + "x" + h)) << text;
            }
        }
    // With no columns or no rows nothing fits, and the result is empty rather than a list of empty
    // lines.
    EXPECT_TRUE(TermNoticeLines(0, 10).empty());
    EXPECT_TRUE(TermNoticeLines(10, 0).empty());
}

} // namespace
