// A song time below zero, loaded from a music file, shows and counts as an
// unknown time on every screen, total, report, card and export.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "album/album.h"
#include "arrange/arrange.h"
#include "db/dbtest.h"
#include "platform/farheap.h"
#include "select/select.h"
#include "support/dbfread.h"
#include "support/tempdir.h"
#include "tools/export.h"
#include "tools/report.h"
#include "ui/formrig.h"
#include "ui/msgbox.h"
#include "ui/screen.h"

namespace {

// Loads three songs, one without a time, one of 1:00 and one below zero, then sends them through
// the code that lists, sorts, totals, lays out, prints and exports song times. Helpers turn what
// each surface shows into a string, so one table can pair a surface with the text it must give.
// SetUp has to reset the selection, tape and form globals, because they outlive a test while the
// database behind them is rebuilt. The helpers share those globals and run in table order, so
// those that need a selection set it themselves.
class SongTime : public ::testing::Test {
protected:
    TempDir dir;
    HSong blank{0}, known{0}, minus{0};

    void SetUp() override
    {
        FreshDb();
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        activeForm = 0;
        selectList = nullptr; // its block went with the old heap
        selectCnt = 0;
        ArrangeClearTape();
        titleLine1[0] = titleLine2[0] = '\0';
        ASSERT_TRUE(LoadMinusTimeFile("ODD.MUS"));
        blank = songList;
        known = IGetSongNext(blank);
        minus = IGetSongNext(known);
        ASSERT_EQ(SongTitle(minus), "Minus");
        setenv("SPOOLWS_PRINTER", (dir.path() + "/card.prn").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("SPOOLWS_PRINTER");
        // AlbumFormTimes allocates these line buffers and leaves them in place. Nulling the
        // pointers keeps a later test from using released memory.
        for (int i = 0; i < ALBUM_LINES; i++) {
            FarRelease(songTitle[i]);
            FarRelease(songArtist[i]);
            songTitle[i] = songArtist[i] = nullptr;
        }
    }

    // Replaces the whole selection. The list block is created on first use and kept, so a shorter
    // selection only lowers selectCnt and leaves old handles beyond it.
    void Select(const std::vector<HSong> &songs)
    {
        if (!selectList) selectList = BaLongNew(SELECT_SLOTS);
        selectCnt = 0;
        for (HSong s : songs) BaLongSet(selectList, selectCnt++, s.h);
    }

    static std::string SelectSongsLine(HSong song)
    {
        char buf[100];
        return GetSongDisplayLine(song, buf, sizeof buf);
    }

    // timeSort is global, so it is set only around the fill. Blank must come before Minus: both
    // count as unknown and fall back to title order, while comparing the raw times would put the
    // negative one first.
    std::string TimeView()
    {
        BigArray *ba = BaLongNew(songCnt);
        timeSort = 1;
        int16_t n = FillSongList(ba);
        timeSort = 0;
        std::string out;
        for (int16_t i = 0; i < n; i++) out += (i ? "," : "") + SongTitle(HSong{BaLongGet(ba, i)});
        BaLongFree(ba);
        return out;
    }

    // Minutes ":" seconds of each song line of the album form.
    static std::string AlbumFormTimes()
    {
        for (int i = 0; i < ALBUM_LINES; i++) {
            songTitle[i] = (char *)FarCalloc(1, TITLE_SIZE);
            songArtist[i] = (char *)FarCalloc(1, TITLE_SIZE);
        }
        AlbumFormBuild();
        if (!AlbumFormLoad(IGetSongAlbum(songList))) return "not loaded";
        std::string out;
        // Lines follow the album's order, Known, Blank, Minus. An unknown time leaves both minutes
        // and seconds empty, which gives "Minus :;" rather than a zero or a negative number.
        for (int k = 0; k < 3; k++)
            out += std::string(songTitle[k]) + " " + songMinutes[k] + ":" + songSeconds[k] + ";";
        return out;
    }

    std::string Total()
    {
        // One known and one unknown song: the total must turn into question marks, not into the
        // 1:00 of the song that has a time.
        Select({known, minus});
        SelectComputeTotal();
        char buf[24];
        SelectFormatTotal(buf, sizeof buf);
        return buf;
    }

    // The refusal's box, if any, and the first line of side A.
    std::string Layout()
    {
        Select({known, minus});
        sideHeaderWin[0] = WinOpen(1, 5, 40, 1, 0x1F, 0, BORDER_NONE, BORDER_NONE, 0x1F);
        sideHeaderWin[1] = WinOpen(40, 5, 40, 1, 0x1F, 0, BORDER_NONE, BORDER_NONE, 0x1F);
        // The space answers the refusal box. The first tape line is returned as well, because a
        // refused layout must leave it empty: "refused|".
        std::string screens = ScreensAtKeys([] { ArrangeLayout(); }, {' '});
        WinClose(sideHeaderWin[1], 0);
        WinClose(sideHeaderWin[0], 0);
        bool refused = screens.find("The length of one of the selected songs is unknown") != std::string::npos;
        return std::string(refused ? "refused" : "laid out") + "|" + lineText[0][0];
    }

    // The card printed from the Arrange Songs screen for a selection.
    std::string Card(const std::vector<HSong> &songs, const std::vector<int> &keys)
    {
        Select(songs);
        // Removes the card of an earlier call, so a run that prints nothing cannot pass on old
        // output.
        std::remove((dir.path() + "/card.prn").c_str());
        ConScriptKeys(keys);
        ArrangeSongs();
        EXPECT_EQ(ConScriptLeft(), 0u);
        return ReadFile(dir.path() + "/card.prn");
    }

    // Songs by time, then title, to a file.
    static std::string Report()
    {
        printTo = 2;
        strcpy(reportFileName, "report.txt");
        ReportBuildFields(REPORT_SONG_TITLES);
        const uint8_t items[] = {3, 2}; // SONG TIME, the title field
        for (int r = 0; r < REPORT_SORT_MAX; r++) sortChoices[r].selected = r < 2 ? items[r] : 1;
        PrintReport(KEY_F4);
        return ReadFile("report.txt");
    }

    // The exported records' titles and times.
    static std::string Export()
    {
        strcpy(exportFileName, "odd");
        ExportToDbase();
        std::string table = ReadTable("ODD.DBF"), out;
        // Cuts off what precedes the first record. If that record is missing, the whole table is
        // returned so the failure message shows it.
        size_t at = table.find("1|'Odd Times'");
        return at == std::string::npos ? table : table.substr(at);
    }
};

TEST_F(SongTime, BelowZeroIsUnknownOnEverySurface)
{
    // Printed while the tape is still empty, as the yardstick for the card row: a refused
    // selection must print exactly this. The form feed check below makes sure a card really came
    // out, so two blank results cannot match.
    std::string emptyCard = Card({}, {KEY_F4, KEY_ESC});
    ASSERT_NE(emptyCard.find("\f"), std::string::npos);

    struct Case {
        const char *surface;
        std::function<std::string()> shows;
        std::string want;
    } cases[] = {
        {"Select Songs line", [&] { return SelectSongsLine(minus); }, "Minus" + std::string(25, ' ') + " ??:??"},
        {"Select Songs line of no time", [&] { return SelectSongsLine(blank); },
         "Blank" + std::string(25, ' ') + " ??:??"},
        {"Select Songs time view", [&] { return TimeView(); }, "Blank,Minus,Known"},
        {"album form lines", [&] { return AlbumFormTimes(); }, "Known  1:00;Blank :;Minus :;"},
        {"selection total", [&] { return Total(); }, " ???:?? "},
        {"arrangement", [&] { return Layout(); }, "refused|"},
        {"card", [&] { return Card({known, minus}, {' ', KEY_F4, KEY_ESC}); }, emptyCard},
        {"song report", [&] { return Report(); },
         "??:??\r\n"
         "   Blank\r\n"
         "   Minus\r\n"
         " 1:00\r\n"
         "   Known\r\n"},
        {"dBASE export", [&] { return Export(); },
         "1|'Odd Times'|'Band'|'CD'|1|'Known'|' 1:00'\n"
         "1|'Odd Times'|'Band'|'CD'|2|'Blank'|' 0:00'\n"
         "1|'Odd Times'|'Band'|'CD'|3|'Minus'|' 0:00'\n"},
    };
    // The lambdas run only here, after emptyCard has been made.
    for (const Case &c : cases) EXPECT_EQ(c.shows(), c.want) << c.surface;
}

} // namespace
