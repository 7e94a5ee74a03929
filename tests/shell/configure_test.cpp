// The configuration screen on the virtual console: the fields filled from
// the configuration, every field edited and stored, the range checks, the
// printer types on F2, the angle-bracket texts, and the music-file check.
#include "shell/configure.h"

#include <gtest/gtest.h>

#include "support/keys.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "config/config.h"
#include "ui/help.h"
#include "ui/screen.h"
#include "support/tempdir.h"
#include "ui/formrig.h"
#include "ui/msgbox.h"

namespace {

namespace fs = std::filesystem;

enum { CTRL_DEL = KEY_CTRL_DEL };

// Screen cell of a field's first character: the window's interior starts
// at screen column 2, row 2.
std::string FieldText(int col, int row, int n) { return formrig::ScreenText(col + 1, row + 1, n); }

std::string FileBytes(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectSameConfig(const Config &a, const Config &b)
{
    EXPECT_STREQ(a.musicFile, b.musicFile);
    EXPECT_EQ(a.tapeLen, b.tapeLen);
    EXPECT_EQ(a.songGap, b.songGap);
    EXPECT_STREQ(a.normalFont, b.normalFont);
    EXPECT_STREQ(a.compFont, b.compFont);
    EXPECT_STREQ(a.compBoldFont, b.compBoldFont);
    EXPECT_EQ(a.cpi, b.cpi);
    EXPECT_EQ(a.lpi, b.lpi);
    EXPECT_EQ(a.charSet, b.charSet);
    EXPECT_EQ(a.printArtists, b.printArtists);
    EXPECT_EQ(a.printTimes, b.printTimes);
}

class ConfigureTest : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override
    {
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        ConfigDefaults();
        snapshots.clear();
        ConSetKeyObserver(Observe);
    }
    void TearDown() override { ConSetKeyObserver(nullptr); }

    // Runs the screen; true when it returned, false when the script ran out
    // with the screen still up.
    bool Run(const Keys &keys)
    {
        ConScriptKeys(keys.k);
        try {
            Configure();
        } catch (ConScriptEnd &) {
            return false;
        }
        EXPECT_EQ(ConScriptLeft(), 0u);
        return true;
    }

    // Was text on the screen when some key was read?
    static bool Shown(const std::string &text)
    {
        for (const std::string &s : snapshots)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }

    static void Observe(int) { snapshots.push_back(ConSnapshotText()); }
    static inline std::vector<std::string> snapshots; // screen as each key is read

    Field *FieldN(int n) { return &configForm.fields[n]; }
};

TEST_F(ConfigureTest, ShowsTheConfiguration)
{
    strcpy(config.musicFile, "/music/tapes.mus");
    config.tapeLen = 3630; // 60.5 minutes show as 60
    config.songGap = 4;
    config.cpi = 12;
    config.lpi = 8;
    config.charSet = CHARSET_PC;
    config.printArtists = 1;
    config.printTimes = 0;
    EXPECT_FALSE(Run(Keys()));

    EXPECT_NE(ConSnapshotRow(1).find("Spoolwise Configuration"), std::string::npos);
    EXPECT_NE(ConSnapshotRow(25).find(" F1 - Help  F2 - Printer Types  Esc - Exit "), std::string::npos);
    EXPECT_EQ(FieldText(2, 6, 13), "─────────────");
    EXPECT_EQ(FieldText(2, 14, 21), "Compressed font size:");
    EXPECT_EQ(FieldText(14, 2, 17), "/music/tapes.mus ");
    EXPECT_EQ(FieldText(15, 4, 3), " 60");
    EXPECT_EQ(FieldText(68, 4, 1), "4");
    EXPECT_EQ(FieldText(31, 8, 10), "<18><27>H ");
    EXPECT_EQ(FieldText(31, 10, 10), "<27>H<15> ");
    EXPECT_EQ(FieldText(31, 12, 7), "<27>G  ");
    EXPECT_EQ(FieldText(24, 14, 2), "12");
    EXPECT_EQ(FieldText(25, 16, 1), "8");
    EXPECT_EQ(FieldText(17, 18, 13), "PC compatible");
    EXPECT_EQ(FieldText(24, 22, 3), "Yes");
    EXPECT_EQ(FieldText(74, 22, 3), "No ");
    EXPECT_EQ(helpContext, HELP_CONFIGURE);
    EXPECT_EQ(curField, FieldN(0));
}

TEST_F(ConfigureTest, EscWithoutChangesWritesTheSameBlock)
{
    Config before = config;
    KeyHandler tableBefore[KEY_TABLE_SIZE];
    memcpy(tableBefore, keyTable, sizeof keyTable);

    ASSERT_TRUE(Run(Keys()(KEY_ESC)));
    ExpectSameConfig(config, before);
    EXPECT_EQ(memcmp(tableBefore, keyTable, sizeof keyTable), 0) << "keys left bound";
    EXPECT_EQ(curMenu, nullptr);
    EXPECT_EQ(ConSnapshotText().find("Spoolwise Configuration"), std::string::npos) << "window left open";

    std::string file = FileBytes("spoolws.cfg");
    ASSERT_EQ(file.size(), 1u + CONFIG_SIZE);
    EXPECT_EQ(file[0], 2);
    ConfigDefaults();
    strcpy(config.musicFile, "other");
    ConfigRead();
    ExpectSameConfig(config, before);
    // The music file was only looked at.
    EXPECT_FALSE(fs::exists("SPOOLWS.MUS"));
}

TEST_F(ConfigureTest, EveryFieldEditedIsStoredAndWritten)
{
    Keys k;
    k(CTRL_DEL)("songs.mus")(KEY_TAB);   // music file
    k(CTRL_DEL)(" 60");                  // tape length, last place moves on
    k("5");                              // seconds between songs, moves on
    k(CTRL_DEL)("<27>E")(KEY_TAB);       // normal font
    k(CTRL_DEL)("<15>")(KEY_TAB);        // compressed
    k(CTRL_DEL)("<27>G<60>x")(KEY_TAB);  // compressed bold
    k("11");                             // pitch, moves on
    k('8')('P')('Y')('Y');               // the four choices by hot letter
    k(KEY_ESC);
    ASSERT_TRUE(Run(k));

    EXPECT_STREQ(config.musicFile, "songs.mus");
    EXPECT_EQ(config.tapeLen, 3600);
    EXPECT_EQ(config.songGap, 5);
    EXPECT_STREQ(config.normalFont, "\x1b" "E");
    EXPECT_STREQ(config.compFont, "\x0f");
    EXPECT_STREQ(config.compBoldFont, "\x1bG<x");
    EXPECT_EQ(config.cpi, 11);
    EXPECT_EQ(config.lpi, 8);
    EXPECT_EQ(config.charSet, CHARSET_PC);
    EXPECT_EQ(config.printArtists, 1);
    EXPECT_EQ(config.printTimes, 1);
    EXPECT_FALSE(fs::exists("songs.mus")) << "a new music-file name creates no file";

    Config stored = config;
    ConfigDefaults();
    ConfigRead();
    ExpectSameConfig(config, stored);
}

TEST_F(ConfigureTest, TapeLengthAndPitchRanges)
{
    struct Case {
        int field;       // 1 tape length, 6 pitch
        const char *text;
        int stored;      // -1: refused
    } cases[] = {
        {1, " 90", 5400}, {1, "90", 5400}, {1, "500", 30000}, {1, "  1", 60}, {1, "9 0", 540},
        {1, "0", -1},     {1, "", -1},     {1, "501", -1},    {1, "9a", -1},  {1, "-5", -1},
        {6, "10", 10},    {6, "99", 99},   {6, " 9", -1},     {6, "9", -1},   {6, "1a", -1},
        {6, "", -1},
    };
    for (const Case &c : cases) {
        SetUp();
        remove("spoolws.cfg");
        Keys k;
        for (int i = 0; i < c.field; i++) k(KEY_TAB);
        k(CTRL_DEL)(c.text);
        // A full pitch field moves on to the lines-per-inch menu, whose
        // own Esc only closes it.
        if (c.field == 6 && strlen(c.text) == 2) k(KEY_ESC);
        k(KEY_ESC);
        if (c.stored < 0) k(' '); // clears the error box
        bool returned = Run(k);
        std::string what = std::to_string(c.field) + " '" + c.text + "'";
        if (c.stored >= 0) {
            ASSERT_TRUE(returned) << what;
            EXPECT_EQ(c.field == 1 ? config.tapeLen : config.cpi, c.stored) << what;
        } else {
            EXPECT_FALSE(returned) << what;
            const char *msg = c.field == 1 ? "Tape length must be between 1 and 500 minutes"
                                           : "Characters Per Inch must be a value between 10 and 99";
            EXPECT_TRUE(Shown(msg)) << what;
            EXPECT_EQ(configForm.first, FieldN(c.field)) << what;
            EXPECT_EQ(curField, FieldN(c.field)) << what;
            EXPECT_FALSE(fs::exists("spoolws.cfg")) << what;
            EXPECT_EQ(config.tapeLen, 5400) << what;
            EXPECT_EQ(config.cpi, 16) << what;
        }
    }
}

TEST_F(ConfigureTest, RefusedValueIsCorrectedAndStored)
{
    Keys k;
    k(KEY_TAB)(CTRL_DEL)("0")(KEY_ESC); // refused
    k(' ');                             // clears the error box
    k(CTRL_DEL)("45")(KEY_ESC);         // editing restarts on the tape field
    ASSERT_TRUE(Run(k));
    EXPECT_EQ(config.tapeLen, 2700);
}

TEST_F(ConfigureTest, PrinterTypeFillsTheStrings)
{
    strcpy(config.musicFile, "keep.mus");
    Keys k;
    k(KEY_TAB)(KEY_TAB)(KEY_F2)('L'); // "HP LaserJet II or compatible, 16 CPI"
    EXPECT_FALSE(Run(k));
    EXPECT_TRUE(Shown("Epson or compatible"));
    EXPECT_EQ(curField, FieldN(0)) << "the form restarts on the music file";
    EXPECT_EQ(FieldText(14, 2, 9), "keep.mus ");
    EXPECT_EQ(FieldText(31, 8, 23), "<27>(s10h12v0B<27>&l6D ");
    EXPECT_EQ(FieldText(31, 10, 27), "<27>(s16.66h8.5v0B<27>&l8D ");
    EXPECT_EQ(FieldText(31, 12, 27), "<27>(s16.66h8.5v3B<27>&l8D ");
    EXPECT_EQ(FieldText(24, 14, 2), "16");
    EXPECT_EQ(FieldText(25, 16, 1), "8");
    EXPECT_EQ(FieldText(17, 18, 13), "PC compatible");
    EXPECT_EQ(config.lpi, 6) << "nothing reaches config before Esc";

    SetUp();
    ASSERT_TRUE(Run(Keys()(KEY_F2)('E')(KEY_ESC)));
    EXPECT_STREQ(config.normalFont, "\x12\x1bH");
    EXPECT_STREQ(config.compFont, "\x1bH\x0f");
    EXPECT_STREQ(config.compBoldFont, "\x1bG");
    EXPECT_EQ(config.cpi, 16);
    EXPECT_EQ(config.lpi, 6);
    EXPECT_EQ(config.charSet, CHARSET_PC);

    SetUp();
    ASSERT_TRUE(Run(Keys()(KEY_F2)('L')(KEY_ESC)));
    EXPECT_STREQ(config.normalFont, "\x1b(s10h12v0B\x1b&l6D");
    EXPECT_STREQ(config.compBoldFont, "\x1b(s16.66h8.5v3B\x1b&l8D");
    EXPECT_EQ(config.lpi, 8);
    EXPECT_STREQ(config.musicFile, "SPOOLWS.MUS");

    SetUp();
    config.charSet = CHARSET_PC;
    ASSERT_TRUE(Run(Keys()(KEY_F2)('G')(KEY_ESC)));
    EXPECT_STREQ(config.normalFont, "");
    EXPECT_STREQ(config.compFont, "");
    EXPECT_EQ(config.cpi, 10);
    EXPECT_EQ(config.charSet, CHARSET_ASCII);
}

TEST_F(ConfigureTest, PrinterTypesFromAnOpenChoiceMenuAndEsc)
{
    // F2 while the lines-per-inch menu is open: the form moves on to the
    // music file before it ends; no menu is left behind.
    Keys k;
    for (int i = 0; i < 7; i++) k(KEY_TAB);
    k(KEY_F2)('H')(KEY_ESC);
    KeyHandler tableBefore[KEY_TABLE_SIZE];
    memcpy(tableBefore, keyTable, sizeof keyTable);
    ASSERT_TRUE(Run(k));
    EXPECT_STREQ(config.normalFont, "\x1b(s10h0B");
    EXPECT_EQ(config.cpi, 16);
    EXPECT_EQ(config.charSet, CHARSET_PC);
    EXPECT_EQ(curMenu, nullptr);
    EXPECT_EQ(memcmp(tableBefore, keyTable, sizeof keyTable), 0);

    // Esc in the printer-types menu keeps the fields and restarts on field 0;
    // F2 inside the menu does nothing.
    SetUp();
    Keys e;
    e(KEY_TAB)(KEY_TAB)(KEY_TAB)(CTRL_DEL)("<7>")(KEY_F2)(KEY_F2)(KEY_ESC);
    EXPECT_FALSE(Run(e));
    EXPECT_EQ(curField, FieldN(0));
    EXPECT_EQ(curMenu, nullptr);
    EXPECT_EQ(FieldText(31, 8, 4), "<7> ");
}

TEST_F(ConfigureTest, AngleBracketTextsRoundTrip)
{
    // Bytes shown as numbers come back unchanged after Esc.
    strcpy(config.normalFont, "\x1b<\x7f\xe9" "A");
    // 39 control bytes: a text far longer than the field, kept whole.
    memset(config.compFont, 0x1b, 39);
    config.compFont[39] = 0;
    EXPECT_FALSE(Run(Keys()));
    EXPECT_EQ(FieldText(31, 8, 20), "<27><60><127><233>A ");
    EXPECT_EQ(FieldText(31, 10, 39), "<27><27><27><27><27><27><27><27><27><27");

    SetUp();
    strcpy(config.normalFont, "\x1b<\x7f\xe9" "A");
    memset(config.compFont, 0x1b, 39);
    config.compFont[39] = 0;
    Config before = config;
    ASSERT_TRUE(Run(Keys()(KEY_ESC)));
    ExpectSameConfig(config, before);

    // Typing plain text over such a long text gives more bytes than the
    // field holds: the string is cut to 39 bytes, the next field untouched.
    SetUp();
    memset(config.compFont, 0x1b, 39);
    config.compFont[39] = 0;
    Keys k;
    for (int i = 0; i < 4; i++) k(KEY_TAB);
    k(std::string(60, 'A'))(KEY_ESC);
    ASSERT_TRUE(Run(k));
    EXPECT_EQ(std::string(config.compFont), std::string(39, 'A'));
    EXPECT_STREQ(config.compBoldFont, "\x1bG");

    // Normal form: <027> is stored as the escape byte and shows as <27>.
    SetUp();
    Keys n;
    for (int i = 0; i < 3; i++) n(KEY_TAB);
    n(CTRL_DEL)("<027>x<")(KEY_ESC);
    ASSERT_TRUE(Run(n));
    EXPECT_STREQ(config.normalFont, "\x1bx<");
    SetUp();
    strcpy(config.normalFont, "\x1bx<");
    EXPECT_FALSE(Run(Keys()));
    EXPECT_EQ(FieldText(31, 8, 10), "<27>x<60> ");
}

TEST_F(ConfigureTest, LeavingAPrinterFieldShowsWhatIsKept)
{
    // A written 0 ends the string: the field drops what follows it.
    Keys k;
    for (int i = 0; i < 4; i++) k(KEY_TAB);
    k(CTRL_DEL)("<27>N<0>x")(KEY_TAB);
    EXPECT_FALSE(Run(k));
    EXPECT_EQ(FieldText(31, 10, 39), "<27>N" + std::string(34, ' '));

    SetUp();
    k(KEY_ESC);
    ASSERT_TRUE(Run(k));
    EXPECT_STREQ(config.compFont, "\x1bN");
    std::string file = FileBytes("spoolws.cfg");
    ASSERT_EQ(file.size(), 1u + CONFIG_SIZE);
    EXPECT_EQ(file.substr(1 + CONFIG_PATH_SIZE + 4 + CONFIG_PRINTER_SIZE, CONFIG_PRINTER_SIZE),
              std::string("\x1bN") + std::string(CONFIG_PRINTER_SIZE - 2, '\0'));

    // Every way off the field; F2 and Esc in the printer-types menu end
    // the form and restart it with the fields kept.
    struct Case {
        const char *typed;
        std::vector<int> leave;
        const char *shown;
    } cases[] = {
        {"<27>N<0>x", {KEY_SHIFT_TAB}, "<27>N"},
        {"<027>E", {KEY_ENTER}, "<27>E"},
        {"<", {KEY_UP}, "<60>"},
        {"a<b<7", {KEY_DOWN}, "a<60>b<60>7"},
        {"<27>N<0>x", {KEY_F2, KEY_ESC}, "<27>N"},
        {"<0>", {KEY_TAB}, ""},
    };
    for (const Case &c : cases) {
        SetUp();
        Keys t;
        for (int i = 0; i < 4; i++) t(KEY_TAB);
        t(CTRL_DEL)(c.typed);
        for (int key : c.leave) t(key);
        EXPECT_FALSE(Run(t)) << c.typed;
        std::string shown = c.shown;
        EXPECT_EQ(FieldText(31, 10, 39), shown + std::string(39 - shown.size(), ' ')) << c.typed;
    }

    // Decoded past the field's 39 bytes: the text kept is the cut one, so
    // End on coming back finds its end within the field, not the old tail.
    SetUp();
    memset(config.compFont, 0x1b, 39);
    config.compFont[39] = 0;
    Keys w;
    for (int i = 0; i < 4; i++) w(KEY_TAB);
    w(std::string(60, 'A'))(KEY_SHIFT_TAB)(KEY_TAB)(KEY_END);
    EXPECT_FALSE(Run(w));
    EXPECT_EQ(FieldText(31, 10, 39), std::string(39, 'A'));
}

TEST_F(ConfigureTest, ValuesOutOfRangeComeUpWithinRange)
{
    config.songGap = 12;
    config.lpi = 7;
    config.charSet = 5;
    config.printTimes = 3;
    ASSERT_TRUE(Run(Keys()(KEY_ESC)));
    EXPECT_EQ(config.songGap, 9);
    EXPECT_EQ(config.lpi, 6);
    EXPECT_EQ(config.charSet, CHARSET_ASCII);
    EXPECT_EQ(config.printTimes, 0);
}

TEST_F(ConfigureTest, BadMusicFileNamesAreRefused)
{
    fs::create_directory("sub");
    fs::create_directory("locked");
    chmod("locked", 0555);
    bool root = geteuid() == 0;
    struct Case {
        const char *what;
        std::string path;
    } cases[] = {
        {"blank", ""},
        {"a directory", "sub"},
        {"a directory, with slash", "sub/"},
        {"missing directory", "nowhere/x.mus"},
        {"a file as directory", "sub/../spoolws.txt/x.mus"},
        {"read-only directory", "locked/x.mus"},
        {"a FIFO", "pipe.mus"},
        {"a device", "/dev/null"},
    };
    std::ofstream("spoolws.txt") << "x";
    ASSERT_EQ(mkfifo("pipe.mus", 0644), 0);
    for (const Case &c : cases) {
        if (root && c.path == "locked/x.mus") continue; // root writes anywhere
        SetUp();
        ASSERT_FALSE(Run(Keys()(CTRL_DEL)(c.path)(KEY_ESC)(' '))) << c.what;
        EXPECT_TRUE(Shown("The music file name is illegal.")) << c.what;
        EXPECT_EQ(curField, FieldN(0)) << c.what;
        EXPECT_STREQ(config.musicFile, "SPOOLWS.MUS") << c.what;
        EXPECT_FALSE(fs::exists("spoolws.cfg")) << c.what;
    }
    EXPECT_TRUE(fs::is_empty("sub"));
    EXPECT_TRUE(fs::is_empty("locked"));
}

TEST_F(ConfigureTest, MusicFileCheckTouchesNothing)
{
    std::ofstream("empty.mus").close();
    std::ofstream("full.mus") << "music";
    fs::create_directory("d");
    for (const char *path : {"empty.mus", "full.mus", "d/new.mus", "/tmp/../tmp/spw-none-such.mus"}) {
        SetUp();
        ASSERT_TRUE(Run(Keys()(CTRL_DEL)(path)(KEY_ESC))) << path;
        EXPECT_STREQ(config.musicFile, path);
    }
    EXPECT_TRUE(fs::exists("empty.mus")) << "an existing empty file is kept";
    EXPECT_EQ(FileBytes("full.mus"), "music");
    EXPECT_TRUE(fs::is_empty("d"));
    EXPECT_FALSE(fs::exists("/tmp/spw-none-such.mus"));
}

} // namespace
