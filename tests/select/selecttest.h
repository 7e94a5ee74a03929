// Shared set-up of the Select Songs tests: a small collection, the screen
// run with a key script, and the screen as it was at every key read.
#ifndef SPW_TESTS_SELECT_SELECTTEST_H
#define SPW_TESTS_SELECT_SELECTTEST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbtest.h"
#include "select/select.h"
#include "select/selpanel.h"
#include "ui/screen.h"
#include "ui/keys.h"

namespace seltest {

enum {
    TAB = 9, ENTER = 13, ESC = 27, SHIFT_TAB = 0x10F, F2 = 0x13C, F3 = 0x13D,
    UP = 0x148, DOWN = 0x150, HOME = 0x147, END = 0x14F,
};

// The screen at one key read: characters and attributes.
struct Frame {
    uint8_t ch[25][80];
    uint8_t at[25][80];
    int key;
};

inline std::vector<Frame> &Frames()
{
    static std::vector<Frame> frames;
    return frames;
}

inline void Observe(int code)
{
    Frame f;
    for (int y = 0; y < 25; y++)
        for (int x = 0; x < 80; x++) {
            f.ch[y][x] = ConCellChar(x + 1, y + 1);
            f.at[y][x] = ConCellAttr(x + 1, y + 1);
        }
    f.key = code;
    Frames().push_back(f);
}

// Outer rectangle of panel p (1-based screen columns and rows).
inline void PanelRect(int p, int *left, int *top, int *bottom)
{
    *left = p == 0 ? 1 : 41;
    *top = p == 0 ? 1 : 1 + 8 * (p - 1);
    *bottom = p == 0 ? 24 : *top + 7;
}

inline std::string Text(const Frame &f, int y, int x0, int x1)
{
    std::string s;
    for (int x = x0; x <= x1; x++) {
        uint8_t c = f.ch[y - 1][x - 1];
        s += c == 0xCD ? '=' : (char)c;
    }
    return s;
}

inline std::string Trim(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The row texts shown in panel p (empty rows dropped from the end).
inline std::vector<std::string> Rows(const Frame &f, int p)
{
    int left, top, bottom;
    PanelRect(p, &left, &top, &bottom);
    std::vector<std::string> rows;
    for (int y = top + 1; y < bottom; y++) rows.push_back(Trim(Text(f, y, left + 2, left + 37)));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// Text of the row under panel p's bar, "" when it shows none.
inline std::string Bar(const Frame &f, int p)
{
    int left, top, bottom;
    PanelRect(p, &left, &top, &bottom);
    for (int y = top + 1; y < bottom; y++)
        if (f.at[y - 1][left + 1] == screenAttrs.barAttr) return Trim(Text(f, y, left + 2, left + 37));
    return "";
}

inline std::string TopBorder(const Frame &f, int p)
{
    int left, top, bottom;
    PanelRect(p, &left, &top, &bottom);
    return Text(f, top, left, left + 39);
}

inline std::string BottomBorder(const Frame &f, int p)
{
    int left, top, bottom;
    PanelRect(p, &left, &top, &bottom);
    return Text(f, bottom, left, left + 39);
}

inline std::string Screen(const Frame &f)
{
    std::string s;
    for (int y = 1; y <= 25; y++) s += Text(f, y, 1, 80) + "\n";
    return s;
}

inline bool Has(const std::string &s, const std::string &part) { return s.find(part) != std::string::npos; }

// Number of frames whose screen shows text.
inline int FramesShowing(const std::string &text)
{
    int n = 0;
    for (const Frame &f : Frames())
        if (Has(Screen(f), text)) n++;
    return n;
}

// Runs the screen with keys (the script must leave it with Esc); returns
// the frame at the last key read, the final Esc.
inline const Frame &RunSelect(const std::vector<int> &keys)
{
    Frames().clear();
    ConScriptKeys(keys);
    ConSetKeyObserver(Observe);
    SelectSongs();
    ConSetKeyObserver(nullptr);
    EXPECT_EQ(ConScriptLeft(), 0u);
    return Frames().back();
}

inline std::vector<std::string> Titles(const std::vector<HSong> &songs)
{
    std::vector<std::string> v;
    for (HSong s : songs) v.push_back(SongTitle(s));
    return v;
}

inline std::vector<std::string> SelectedTitles()
{
    std::vector<std::string> v;
    for (int i = 0; i < selectCnt; i++) v.push_back(SongTitle(HSong{BaLongGet(selectList, i)}));
    return v;
}

class SelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SelectClear();
        FreshDb();
        int16_t mono = 0;
        ScreenInit(&mono);
        memset(keyTable, 0, sizeof keyTable);
        memset(searchText, 0, sizeof searchText);
        config.songGap = 0;
    }
    void TearDown() override
    {
        ConSetKeyObserver(nullptr);
        SelectClear();
    }

    HAlbum abbey{}, blue{}, compilation{};
    // Three albums, three artists, ten songs:
    //   songs by title: A Case Of You, All I Want, Because, Big Yellow Taxi,
    //   Come Together, Crazy Love, Little Green, Love Me Do, My Old Man, Something.
    void Collection()
    {
        abbey = StoreAlbum("Abbey Road", MEDIA_LP,
                           {{"Come Together", 260, "Beatles", 1}, {"Something", 183, "Beatles", 2},
                            {"Because", 165, "Beatles", 3}});
        blue = StoreAlbum("Blue", MEDIA_CD,
                          {{"All I Want", 212, "Joni Mitchell", 1}, {"My Old Man", 214, "Joni Mitchell", 2},
                           {"Little Green", 205, "Joni Mitchell", 3}, {"A Case Of You", 262, "Joni Mitchell", 4}});
        compilation = StoreAlbum("Compilation", MEDIA_CD,
                                 {{"Love Me Do", 142, "Beatles", 1}, {"Big Yellow Taxi", 135, "Joni Mitchell", 2},
                                  {"Crazy Love", 150, "Van Morrison", 3}});
    }
};

} // namespace seltest

#endif
