// The search of the Select Songs screen: prefix with "^", substring, no
// match, no wrap, and the kept search text.
#include "select/selecttest.h"

#include <cstdio>
#include <cstring>

namespace seltest {
namespace {

const char *notFound = "Your text was not found";

// F3, the text typed, Enter.
std::vector<int> Find(const char *text)
{
    std::vector<int> k = {F3};
    for (const char *c = text; *c; c++) k.push_back((unsigned char)*c);
    k.push_back(ENTER);
    return k;
}

std::vector<int> Join(std::vector<std::vector<int>> parts)
{
    std::vector<int> all;
    for (auto &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string Title(const std::string &row) { return Trim(row.substr(0, 30)); }

TEST_F(SelectTest, SearchInTheSongList)
{
    Collection();
    struct Case {
        const char *text;
        const char *found; // bar afterwards; null: not found, bar stays on the first song
    };
    const Case cases[] = {
        {"^love", "Love Me Do"},  // begins with it, skipping Crazy Love
        {"^LOVE", "Love Me Do"},  // any case
        {"love", "Crazy Love"},   // anywhere
        {"LOVE", "Crazy Love"},
        {":30", "Crazy Love"},    // the time part of the display line: 2:30
        {"^a case", nullptr},     // the item under the bar is no candidate
        {"zzz", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        memset(searchText, 0, sizeof searchText);
        std::vector<int> keys = Join({{F2, F2}, Find(c.text)});
        if (c.found == nullptr) keys.push_back(ENTER); // the error box
        keys.push_back(ESC);
        const Frame &last = RunSelect(keys);
        EXPECT_EQ(Title(Bar(last, 0)), c.found ? c.found : "A Case Of You");
        EXPECT_EQ(FramesShowing(notFound), c.found ? 0 : 1);
    }
}

TEST_F(SelectTest, RepeatedSearchWalksDownAndNeverWraps)
{
    Collection();
    const Frame &last = RunSelect(Join({{F2, F2}, Find("love"), {F3, ENTER, F3, ENTER, ENTER, ESC}}));
    const auto &fr = Frames();
    size_t afterFirst = 2 + 6, afterSecond = afterFirst + 2;
    EXPECT_EQ(Title(Bar(fr[afterFirst], 0)), "Crazy Love");
    EXPECT_EQ(Title(Bar(fr[afterSecond], 0)), "Love Me Do");
    EXPECT_TRUE(Has(Screen(fr[afterSecond + 2]), notFound));
    EXPECT_EQ(Title(Bar(last, 0)), "Love Me Do");
    // Panel 0 moved: the details follow the song found.
    EXPECT_EQ(Rows(last, 1)[0], "Beatles");
    EXPECT_EQ(Rows(last, 2)[0], "Compilation");
}

TEST_F(SelectTest, SearchTextIsKeptAndLowerCasedOnlyBySubstringSearch)
{
    Collection();
    RunSelect(Join({Find("^Blu"), {F3, ESC, ESC}}));
    EXPECT_STREQ(searchText, "^Blu");
    EXPECT_EQ(Bar(Frames().back(), 0), "Blue");
    // The next F3 offers the kept text; Esc there does nothing.
    EXPECT_TRUE(Has(Screen(Frames()[7]), " Enter Search String "));
    EXPECT_TRUE(Has(Screen(Frames()[7]), "^Blu"));

    memset(searchText, 0, sizeof searchText);
    RunSelect(Join({Find("COMP"), {F3, ESC, ESC}}));
    EXPECT_STREQ(searchText, "comp");
    EXPECT_TRUE(Has(Screen(Frames()[7]), "comp"));
    EXPECT_EQ(Bar(Frames().back(), 0), "Compilation");
    // The text outlives the screen.
    RunSelect({F3, ENTER, ESC});
    EXPECT_EQ(Bar(Frames().back(), 0), "Compilation");
}

TEST_F(SelectTest, SearchWithNothingToFindOrNothingAsked)
{
    Collection();
    // Enter on an empty text and Esc in the window: no message at all.
    RunSelect({F3, ENTER, F3, 'x', ESC, ESC});
    EXPECT_EQ(FramesShowing(notFound), 0);
    EXPECT_EQ(Bar(Frames().back(), 0), "Abbey Road");
    // An empty panel (the selection) and the bar on the last item: the message.
    memset(searchText, 0, sizeof searchText);
    RunSelect(Join({{SHIFT_TAB}, Find("a"), {ENTER, TAB, END}, {F3, ENTER, ENTER, ESC}}));
    EXPECT_EQ(FramesShowing(notFound), 2);
}

TEST_F(SelectTest, SearchInTheSelectionAndPastTheDisplayedTitle)
{
    Collection();
    StoreAlbum("Long", MEDIA_CD, {{"A Title Much Longer Than Its Row Ends Here", 100, "Someone", 1}});
    SelectAddAlbum(abbey);
    // The selection panel's bar moves to the match.
    const Frame &last = RunSelect(Join({{SHIFT_TAB}, Find("because"), {ESC}}));
    EXPECT_EQ(Title(Bar(last, 3)), "Because");
    // Only the first 29 characters of a title are row text.
    memset(searchText, 0, sizeof searchText);
    RunSelect(Join({{F2, F2}, Find("ends here"), {ENTER}, Find("^a title much"), {ESC}}));
    EXPECT_EQ(FramesShowing(notFound), 1);
    EXPECT_EQ(Title(Bar(Frames().back(), 0)), "A Title Much Longer Than Its");
}

TEST_F(SelectTest, KeysOfTheScreenDoNothingInTheSearchWindow)
{
    Collection();
    // PgDn and F2 belong to the list under the window: the bar, the detail
    // panels and the view stay as they were.
    const Frame &last = RunSelect({F3, 0x151, F2, ESC, ESC});
    EXPECT_EQ(Bar(last, 0), "Abbey Road");
    EXPECT_EQ(Rows(last, 1), std::vector<std::string>{"Beatles"});
    EXPECT_EQ(Title(Rows(last, 2)[0]), "Come Together");
    EXPECT_TRUE(Has(TopBorder(last, 0), " Albums "));
    // F3 opens no second window: the one search runs on Enter.
    RunSelect({F3, F3, 'b', 'l', 'u', ENTER, ESC});
    EXPECT_EQ(Bar(Frames().back(), 0), "Blue");
    EXPECT_STREQ(searchText, "blu");
}

int32_t movedTo = -1;
void RowNumber(int32_t item, char *buf, int16_t len) { snprintf(buf, (size_t)len, "row %d", (int)item); }
void RecordMove(int32_t current) { movedTo = current; }

TEST_F(SelectTest, SearchReachesItemsPastTheSixteenBitRange)
{
    // A panel of more items than an int16 counts (the song view can list
    // up to 65535 songs).
    const int32_t n = 40000;
    BigArray *ba = BaLongNew(n);
    for (int32_t i = 0; i < n; i++) BaLongSet(ba, i, (uint32_t)i);
    Window *w = WinOpen(1, 1, 40, 24, screenAttrs.windowAttr, 0, BORDER_DOUBLE, BORDER_SINGLE, screenAttrs.windowAttr);
    SelectPanel saved = selectPanel[0];
    selectPanel[0] = SelectPanel{w, " Songs ", ba, nullptr, n, 0, 0, nullptr, RowNumber};
    activePanel = 0;
    strcpy(searchText, "^row 35000");
    KeyBind("/=", SelectFind);
    movedTo = -1;
    ConScriptKeys({F3, ENTER, ESC});
    int32_t top = 0;
    ScrollShow(w, n, ba, RowNumber, &top, 0, 1, screenAttrs.barAttr, 0, RecordMove, "\x1b");
    EXPECT_EQ(movedTo, 35000);
    selectPanel[0] = saved;
    WinClose(w, 1);
    BaLongFree(ba);
}

} // namespace
} // namespace seltest
