/*
 * Checks how the settings file is read and written and how printer strings turn into editable text
 * and back. Most tests build the file as raw bytes, a version byte followed by a 214-byte block,
 * store it as spoolws.cfg in the working directory, call ConfigRead and look at the global config.
 * Because of the version byte, block offset n is file byte n + 1. Fields that a file does not
 * supply may keep their earlier values, so ConfigDefaults has to run before each read whose result
 * is compared.
 */
#include "config/config.h"

#include "platform/console.h"
#include "support/fifo.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Holds the path at 0, tape length at 80, song gap at 82, three 40-byte printer strings from 84,
// and five integers from 204 to 213. The numbers differ from those ConfigDefaults sets, such as
// 3600 against 5400 for the tape length, so a test can tell a field that was read from one left
// alone.
std::vector<uint8_t> DefaultBlock()
{
    std::vector<uint8_t> b(CONFIG_SIZE, 0);
    // Integers are stored low byte first: 3600 is 0x0E10, written as 10 0E.
    auto put16 = [&](int off, int v) { b[off] = (uint8_t)v; b[off + 1] = (uint8_t)(v >> 8); };
    memcpy(&b[0], "X.MUS", 5);
    put16(80, 3600);
    put16(82, 3);
    memcpy(&b[84], "AB", 2);
    memcpy(&b[124], "CD", 2);
    memcpy(&b[164], "EF", 2);
    put16(204, 12);
    put16(206, 8);
    put16(208, 2);
    put16(210, 1);
    put16(212, 1);
    return b;
}

void WriteCfg(const std::vector<uint8_t> &bytes)
{
    FILE *f = fopen("spoolws.cfg", "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector still leaves a file of zero length, which ConfigRead treats differently from
    // a missing one.
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::vector<uint8_t> ReadCfg()
{
    std::vector<uint8_t> out;
    FILE *f = fopen("spoolws.cfg", "rb");
    if (!f) return out;
    int c;
    while ((c = fgetc(f)) != EOF) out.push_back((uint8_t)c);
    fclose(f);
    return out;
}

class ConfigTest : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        // The virtual console lets a scripted key answer an error box, so no test waits for a real
        // keyboard.
        ConUseVirtual();
        ConfigDefaults();
    }
};

TEST_F(ConfigTest, MissingFileGivesAbsoluteDefaultPath)
{
    ConfigRead();
    EXPECT_EQ(std::string(config.musicFile), dir.path() + "/SPOOLWS.MUS");
    EXPECT_EQ(config.tapeLen, 5400);
    EXPECT_EQ(config.songGap, 1);
    EXPECT_EQ(config.lpi, 6);
}

TEST_F(ConfigTest, FifoIsReadAsNoFile)
{
    // Opening a FIFO to read normally blocks until a writer appears, hence the check that
    // ConfigRead returns promptly.
    ASSERT_EQ(mkfifo("spoolws.cfg", 0644), 0);
    EXPECT_TRUE(ReturnsPromptly("spoolws.cfg", [] { ConfigRead(); }));
    EXPECT_EQ(std::string(config.musicFile), dir.path() + "/SPOOLWS.MUS");
    EXPECT_EQ(config.tapeLen, 5400);
}

TEST_F(ConfigTest, EmptyFileKeepsBareName)
{
    WriteCfg({});
    ConfigRead();
    EXPECT_STREQ(config.musicFile, "SPOOLWS.MUS");
}

struct VersionCase {
    const char *name;
    std::vector<uint8_t> file;
    int tapeLen, songGap, cpi, lpi, charSet, printArtists, printTimes;
    const char *musicFile;
};

// Keeps only the first blockBytes bytes of the block to imitate older or cut-off files; the count
// must not exceed the block's size.
std::vector<uint8_t> WithVersion(int v, size_t blockBytes)
{
    std::vector<uint8_t> f = {(uint8_t)v};
    std::vector<uint8_t> b = DefaultBlock();
    f.insert(f.end(), b.begin(), b.begin() + (long)blockBytes);
    return f;
}

TEST_F(ConfigTest, VersionsAndLengths)
{
    // With 81 block bytes only the low byte of the tape length arrives: 5400 is 0x1518, 3600 is
    // 0x0E10, and the mix 0x1510 is 5392. Version 1 ends after cpi, at offset 206.
    const VersionCase cases[] = {
        {"v2 whole", WithVersion(2, 214), 3600, 3, 12, 8, 2, 1, 1, "X.MUS"},
        {"v0 as v2", WithVersion(0, 214), 3600, 3, 12, 8, 2, 1, 1, "X.MUS"},
        // Version 1: 206 bytes, the later fields reset whatever the defaults were.
        {"v1 207 bytes", WithVersion(1, 206), 3600, 3, 12, 6, 1, 0, 0, "X.MUS"},
        // Short file: only the bytes it holds; the rest keeps its values.
        {"v2 short", WithVersion(2, 82), 3600, 1, 16, 8, 1, 1, 0, "X.MUS"},
        {"v2 half an int", WithVersion(2, 81), (5400 & 0xFF00) | (3600 & 0xFF), 1, 16, 8, 1, 1, 0, "X.MUS"},
    };
    for (const VersionCase &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDefaults();
        // Set away from the defaults so the two behaviours differ: version 1 must bring back 6 and
        // 0, while a short version 2 file must keep 8 and 1.
        config.lpi = 8;          // a version-1 file resets these
        config.printArtists = 1;
        WriteCfg(c.file);
        ConfigRead();
        EXPECT_STREQ(config.musicFile, c.musicFile);
        EXPECT_EQ(config.tapeLen, c.tapeLen);
        EXPECT_EQ(config.songGap, c.songGap);
        EXPECT_EQ(config.cpi, c.cpi);
        EXPECT_EQ(config.lpi, c.lpi);
        EXPECT_EQ(config.charSet, c.charSet);
        EXPECT_EQ(config.printArtists, c.printArtists);
        EXPECT_EQ(config.printTimes, c.printTimes);
    }
}

TEST_F(ConfigTest, NewerVersionShowsErrorAndKeepsDefaults)
{
    WriteCfg(WithVersion(3, 214));
    ConScriptKeys({' '});
    ConfigRead();
    // No key left means the error box was shown and took the space.
    EXPECT_EQ(ConScriptLeft(), 0u);
    EXPECT_EQ(config.tapeLen, 5400);
    EXPECT_STREQ(config.musicFile, "SPOOLWS.MUS");
}

TEST_F(ConfigTest, DamagedValuesFallBackToDefaults)
{
    std::vector<uint8_t> f = WithVersion(2, 214);
    // Adds one to the block offset to step over the version byte.
    auto put16 = [&](int off, int v) { f[1 + off] = (uint8_t)v; f[2 + off] = (uint8_t)(v >> 8); };
    memset(&f[1], 'A', 80);   // path with no terminator
    memset(&f[85], 'B', 40);  // printer string with no terminator
    put16(80, -5);
    put16(82, 10);
    put16(204, 9);
    put16(206, 7);
    put16(208, 3);
    put16(210, 2);
    put16(212, -1);
    WriteCfg(f);
    ConfigRead();
    // The fields are 80 and 40 bytes wide, so filling them completely leaves room for 79 and 39
    // characters once the terminator is forced in.
    EXPECT_EQ(strlen(config.musicFile), 79u);
    EXPECT_EQ(strlen(config.normalFont), 39u);
    EXPECT_EQ(config.tapeLen, 5400);
    EXPECT_EQ(config.songGap, 1);
    EXPECT_EQ(config.cpi, 16);
    EXPECT_EQ(config.lpi, 6);
    EXPECT_EQ(config.charSet, CHARSET_ASCII);
    EXPECT_EQ(config.printArtists, 0);
    EXPECT_EQ(config.printTimes, 0);
}

TEST_F(ConfigTest, WriteThenReadRoundTrip)
{
    std::vector<uint8_t> f = WithVersion(2, 214);
    WriteCfg(f);
    ConfigRead();
    ConfigWrite();
    EXPECT_EQ(ReadCfg(), f);
    EXPECT_EQ(fopen("spoolws.cf~", "rb"), nullptr);
}

TEST_F(ConfigTest, TextsArePaddedWithZeroBytes)
{
    // A shorter text typed over a longer one leaves the old tail behind its
    // terminator in memory; the file gets zero bytes there.
    std::vector<uint8_t> f = WithVersion(2, 214);
    WriteCfg(f);
    ConfigRead();
    strcpy(config.musicFile, "/a/long/path/MUSIC.MUS");
    strcpy(config.musicFile, "B.MUS");
    strcpy(config.normalFont, "ABCDEFGH");
    strcpy(config.normalFont, "Z");
    ConfigWrite();
    std::vector<uint8_t> want = f;
    // The path fills file bytes 1 to 80 and the first printer string bytes 85 to 124.
    std::fill(want.begin() + 1, want.begin() + 81, 0);
    memcpy(&want[1], "B.MUS", 5);
    std::fill(want.begin() + 85, want.begin() + 125, 0);
    want[85] = 'Z';
    EXPECT_EQ(ReadCfg(), want);
}

TEST_F(ConfigTest, DefaultPrinterStringsAsText)
{
    char text[200];
    PrinterStringToText(text, config.normalFont);
    EXPECT_STREQ(text, "<18><27>H");
    PrinterStringToText(text, config.compFont);
    EXPECT_STREQ(text, "<27>H<15>");
    PrinterStringToText(text, config.compBoldFont);
    EXPECT_STREQ(text, "<27>G");
}

TEST(PrinterText, Conversions)
{
    struct Case {
        const char *text;
        const char *bytes;
    };
    // A code is a number between "<" and ">", taken modulo 256: 300 gives 44, which is 0x2c.
    // Without the closing ">" the text stays as typed. Byte 0xe9 is read as "<", so it can open a
    // code too.
    const Case decode[] = {
        {"<27>E<12", "\x1b" "E<12"},
        {"<300>", "\x2c"},
        {"<027>", "\x1b"},
        {"a<b", "a<b"},
        {"\xe9", "<"},
        {"\xe9" "65>", "A"},
        {"x<>y", "x"},  // 0 ends the string
        {"<99999999999999999999>", "\xff"}, // digits accumulate modulo 256
        {"", ""},
    };
    for (const Case &c : decode) {
        SCOPED_TRACE(c.text);
        char out[100];
        TextToPrinterString(out, c.text);
        EXPECT_STREQ(out, c.bytes);
    }
    // "<" and 0xe9 must be written as numbers, since decoding would otherwise take them for the
    // start of a code.
    const Case encode[] = {
        {"<27>", "\x1b"}, {"<60>", "<"}, {"<127>", "\x7f"}, {"<233>", "\xe9"}, {"Hi", "Hi"},
    };
    for (const Case &c : encode) {
        char out[100];
        PrinterStringToText(out, c.bytes);
        EXPECT_STREQ(out, c.text);
    }
    // Decoding the text of any printer string gives the string back.
    char all[256], text[1300], back[256];
    // Zero is left out because it ends a string. At most five characters for each of 255 bytes
    // makes 1275 plus the terminator, which fits in text.
    for (int i = 1; i < 256; i++) all[i - 1] = (char)i;
    all[255] = 0;
    PrinterStringToText(text, all);
    TextToPrinterString(back, text);
    EXPECT_STREQ(back, all);
}

} // namespace
