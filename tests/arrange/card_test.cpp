// The insert card against golden byte files. Set SPW_UPDATE_GOLDEN=1 to
// write the files anew (then read them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arrange/arrange.h"
#include "arrange/card.h"
#include "config/config.h"

namespace {

struct TestSong {
    const char *title;
    const char *artist;
    uint16_t time;
};

std::vector<TestSong> songs; // the selection list, by index

int LookUp(int32_t index, char *title, char *artist, uint16_t *time)
{
    if (index < 0 || index >= (int32_t)songs.size())
        return 0;
    snprintf(title, CARD_TEXT_SIZE, "%s", songs[index].title);
    snprintf(artist, CARD_TEXT_SIZE, "%s", songs[index].artist);
    *time = songs[index].time;
    return 1;
}

void Collect(void *ctx, const char *bytes, size_t n)
{
    static_cast<std::string *>(ctx)->append(bytes, n);
}

struct Settings {
    int16_t cpi, lpi, charSet, artists, times;
};

class CardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigDefaults();
        strcpy(config.normalFont, "{N}");
        strcpy(config.compFont, "{C}");
        strcpy(config.compBoldFont, "{B}");
        ArrangeClearTape();
        songs.clear();
        strcpy(titleLine1, "Summer Mix");
        strcpy(titleLine2, "1994");
    }

    void Use(const Settings &s)
    {
        config.cpi = s.cpi;
        config.lpi = s.lpi;
        config.charSet = s.charSet;
        config.printArtists = s.artists;
        config.printTimes = s.times;
    }

    // Song lines from the top of a side, showing the songs from index first.
    void Songs(int side, int first, int count, int row = 0)
    {
        for (int i = 0; i < count; i++, row++) {
            lineState[row][side] = LINE_SONG;
            snprintf(lineText[row][side], sizeof lineText[row][side], "line of song %d", first + i);
        }
    }
    void Text(int side, int row, const char *text)
    {
        lineState[row][side] = LINE_TEXT;
        snprintf(lineText[row][side], sizeof lineText[row][side], "%s", text);
    }

    std::string Build()
    {
        std::string out;
        CardBuild(LookUp, Collect, &out);
        return out;
    }

    // The card lines between the opening printer strings and the closing
    // ones, with the printer strings taken out.
    static std::vector<std::string> Lines(const std::string &card)
    {
        std::vector<std::string> lines;
        size_t pos = 0, end;
        while ((end = card.find("\r\n", pos)) != std::string::npos) {
            std::string l = card.substr(pos, end - pos);
            for (const char *p : {"{N}", "{C}", "{B}"})
                for (size_t at; (at = l.find(p)) != std::string::npos;)
                    l.erase(at, 3);
            lines.push_back(l);
            pos = end + 2;
        }
        EXPECT_EQ(card.substr(pos), "\f");
        EXPECT_GE(lines.size(), 4u);
        // "{N}{C}", an empty line, the card ..., "{N}".
        EXPECT_EQ(lines.front(), "");
        EXPECT_EQ(lines.back(), "");
        return std::vector<std::string>(lines.begin() + 2, lines.end() - 1);
    }

    void ExpectGolden(const std::string &name, const std::string &card)
    {
        std::string path = std::string(SPW_SOURCE_DIR) + "/tests/arrange/golden/" + name + ".prn";
        if (getenv("SPW_UPDATE_GOLDEN")) {
            std::ofstream(path, std::ios::binary) << card;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(card, ss.str()) << name;
        for (const std::string &l : Lines(card))
            EXPECT_EQ((int)l.size(), CardWidth()) << name << ": " << l;
    }
};

TEST_F(CardTest, WidthFollowsThePitch)
{
    struct {
        int16_t cpi;
        int width;
    } cases[] = {{16, 66}, {17, 66}, {12, 48}, {10, 40}, {99, 396}, {0, 40}, {-3, 40}, {500, 396}};
    for (auto c : cases) {
        config.cpi = c.cpi;
        EXPECT_EQ(CardWidth(), c.width) << c.cpi;
    }
}

TEST_F(CardTest, SixLinesPcBoxPlain)
{
    songs = {{"Alpha", "Ann", 200}, {"Beta", "Bob", 185}, {"Gamma", "Cy", 61},
             {"Delta", "Di", 3725}, {"Epsilon", "Ed", 59}};
    Use({16, 6, CHARSET_PC, 0, 0});
    Songs(0, 0, 2);
    Text(0, 2, "a comment on side A");
    Songs(0, 2, 1, 3);
    Songs(1, 3, 2);
    std::string card = Build();
    ExpectGolden("pc6_plain", card);
    // Side B's first song line prints the entry after side A's three songs.
    EXPECT_NE(card.find("Delta"), std::string::npos);
}

TEST_F(CardTest, EightLinesAsciiArtistsAndTimes)
{
    songs = {{"Alpha", "Ann", 200}, {"Beta", "Bob", 185}, {"Gamma", "Cy", 61}};
    Use({12, 8, CHARSET_ASCII, 1, 1});
    Songs(0, 0, 2);
    Songs(1, 2, 1);
    Text(1, 1, "side B comment");
    strcpy(titleLine1, "A title line longer than the 44 columns of a 48-column card");
    ExpectGolden("ascii8_artists_times", Build());
}

TEST_F(CardTest, LongSideContinuesOnASecondPanel)
{
    // 14 lines on side A and 3 on side B: 13 rows, the cross rule and the
    // "(cont)" headers, then side A's 14th line and 12 empty rows.
    Use({10, 6, CHARSET_PC, 0, 1});
    for (int i = 0; i < 17; i++)
        songs.push_back({"Song", "X", (uint16_t)(100 + i)});
    Songs(0, 0, 14);
    Songs(1, 14, 3);
    ExpectGolden("pc6_cont", Build());
}

TEST_F(CardTest, ArtistRowsNeverSplitAcrossPanels)
{
    // Seven songs with artists: six fill rows 1 to 12, row 13 stays empty on
    // that side, the seventh starts the next panel. Long titles and long
    // times stay within their cells.
    Use({16, 6, CHARSET_ASCII, 1, 1});
    songs = {
        {"A title far longer than any cell of the card can hold", "An Artist With A Long Name Too", 6000},
        {"Two", "B", 59999}, {"Three", "C", 99 * 60 + 59}, {"Four", "D", 5}, {"Five", "E", 300},
        {"Six", "F", 301}, {"Seven", "G", 302}, {"Eight", "H", 303},
    };
    Songs(0, 0, 7);
    Songs(1, 7, 1);
    strcpy(titleLine1, "A title line of sixty-two characters, which is cut on the card");
    std::string card = Build();
    ExpectGolden("ascii6_artist_panels", card);
    std::vector<std::string> lines = Lines(card);
    // Row 13 of the first panel: side A blank, and "Seven" on the next panel.
    size_t firstRow = 9; // rule, blank, 2 titles, rule, 2 titles, rule, headers
    EXPECT_EQ(lines[firstRow + 12].substr(0, 33), "|" + std::string(31, ' ') + "|");
    EXPECT_NE(lines[firstRow + 15].find("Seven"), std::string::npos);
}

TEST_F(CardTest, EmptyTapePrintsOnePanelOfEmptyRows)
{
    Use({16, 8, CHARSET_PC, 1, 1});
    titleLine1[0] = titleLine2[0] = '\0';
    std::string card = Build();
    ExpectGolden("pc8_empty", card);
    // 2 rules, 2 empty framed lines per block (one only in the second),
    // 4 title lines, divider rule, headers, 18 rows, bottom rule.
    EXPECT_EQ(Lines(card).size(), 1u + 1 + 2 + 1 + 1 + 2 + 1 + 1 + 1 + 18 + 1);
}

TEST_F(CardTest, SongLinesPastTheSelectionPrintAsText)
{
    // A refused layout left song lines for five songs; two are selected now.
    songs = {{"Kept One", "K", 60}, {"Kept Two", "K", 61}};
    Use({16, 6, CHARSET_ASCII, 1, 1});
    Songs(0, 0, 3);
    Songs(1, 3, 2);
    std::string card = Build();
    EXPECT_NE(card.find("Kept One"), std::string::npos);
    EXPECT_NE(card.find("Kept Two"), std::string::npos);
    EXPECT_NE(card.find("line of song 2"), std::string::npos);
    EXPECT_NE(card.find("line of song 3"), std::string::npos);
    EXPECT_NE(card.find("line of song 4"), std::string::npos);
    for (const std::string &l : Lines(card))
        EXPECT_EQ((int)l.size(), CardWidth()) << l;
}

TEST_F(CardTest, ControlBytesPrintAsBlanks)
{
    songs = {{"Esc\x1b" "Song", "Art\x07ist", 60}};
    Use({16, 6, CHARSET_ASCII, 1, 1});
    strcpy(titleLine1, "Summer\x1b" "Mix");
    strcpy(titleLine2, "\x7f" "1994\x0c");
    Songs(0, 0, 1);
    Text(1, 0, "Note\x01" "x");
    std::string card = Build();
    for (const std::string &l : Lines(card))
        for (char ch : l)
            EXPECT_TRUE((unsigned char)ch >= 32 && ch != 127) << l;
    for (const char *shown : {"Summer Mix", " 1994 ", "Esc Song", "Art ist", "Note x"})
        EXPECT_NE(card.find(shown), std::string::npos) << shown;
}

} // namespace
