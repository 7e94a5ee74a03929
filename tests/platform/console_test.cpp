// The console model on the virtual back end.
#include "platform/console.h"
#include "platform/console_term.h"

#include <gtest/gtest.h>

namespace {

// Each test starts on the virtual back end with a fresh 80x25 colour screen. The back end is
// chosen first, so that the mode set acts on it and a script, observer or adapter left by an
// earlier test is gone.
struct ConsoleTest : ::testing::Test {
    void SetUp() override
    {
        ConUseVirtual();
        ConTextMode(TEXT_MODE_C80);
    }
};

// r and from count from 1. The snapshot is UTF-8 and substr counts bytes, so columns are right
// only while the row holds ASCII up to the end of the part; rows with other glyphs are compared
// through ConSnapshotRow directly.
std::string Row(int r, int from, int len) { return ConSnapshotRow(r).substr((size_t)from - 1, (size_t)len); }

TEST_F(ConsoleTest, TextModeGivesBlankScreenAndFullWindow)
{
    TextInfo ti;
    ConGetTextInfo(&ti);
    EXPECT_EQ(ti.left, 1); EXPECT_EQ(ti.top, 1); EXPECT_EQ(ti.right, 80); EXPECT_EQ(ti.bottom, 25);
    EXPECT_EQ(ti.attr, 0x07); EXPECT_EQ(ti.normAttr, 0x07);
    EXPECT_EQ(ti.mode, TEXT_MODE_C80);
    EXPECT_EQ(ti.screenWidth, 80); EXPECT_EQ(ti.screenHeight, 25);
    EXPECT_EQ(ti.curX, 1); EXPECT_EQ(ti.curY, 1);
    EXPECT_EQ(ConSnapshotRow(25), std::string(80, ' '));
    EXPECT_EQ(ConCellAttr(80, 25), 0x07);
    ConTextMode(TEXT_MODE_BW80);
    EXPECT_EQ(VidGetMode(), TEXT_MODE_BW80);
}

TEST_F(ConsoleTest, WindowRejectsInvalidRectangles)
{
    ConWindow(10, 5, 20, 8);
    ConGotoXY(3, 2);
    // Each rectangle breaks one rule: left 0, top 0, right 81, bottom 26, left beyond right, top
    // beyond bottom. A refused call must leave both the window and the cursor in it as they were.
    const int bad[][4] = {{0, 5, 20, 8}, {10, 0, 20, 8}, {10, 5, 81, 8}, {10, 5, 20, 26},
                          {21, 5, 20, 8}, {10, 9, 20, 8}};
    for (auto &r : bad) {
        ConWindow(r[0], r[1], r[2], r[3]);
        TextInfo ti;
        ConGetTextInfo(&ti);
        EXPECT_EQ(ti.left, 10); EXPECT_EQ(ti.top, 5); EXPECT_EQ(ti.right, 20); EXPECT_EQ(ti.bottom, 8);
        EXPECT_EQ(ti.curX, 3); EXPECT_EQ(ti.curY, 2);
    }
    ConWindow(1, 1, 1, 1); // a single cell is a valid window
    EXPECT_EQ(ConWhereX(), 1);
}

TEST_F(ConsoleTest, OutputAndClearingStayInsideTheWindow)
{
    // 79 characters and not 80: filling the last column of row 25 would scroll the screen.
    for (int y = 1; y <= 25; y++) { ConGotoXY(1, y); ConPuts(std::string(79, '#').c_str()); }
    ConWindow(11, 6, 20, 8);
    ConTextAttr(0x1F);
    ConGotoXY(11, 1); // outside the window: ignored
    EXPECT_EQ(ConWhereX(), 1);
    // Positions count from the window's corner: (5, 2) is screen column 15, row 7. Clearing to the
    // end of the line therefore blanks columns 15 to 20 and stops at the window's edge, not the
    // screen's.
    ConGotoXY(5, 2);
    ConClrEol();
    EXPECT_EQ(Row(7, 9, 14), "######      ##");
    EXPECT_EQ(ConCellAttr(15, 7), 0x1F);
    EXPECT_EQ(ConCellAttr(20, 7), 0x1F);
    EXPECT_EQ(ConCellAttr(21, 7), 0x07);
    ConClrScr();
    EXPECT_EQ(Row(5, 10, 12), "############");
    EXPECT_EQ(Row(6, 10, 12), "#          #");
    EXPECT_EQ(Row(8, 10, 12), "#          #");
    EXPECT_EQ(Row(9, 10, 12), "############");
    EXPECT_EQ(ConWhereX(), 1); EXPECT_EQ(ConWhereY(), 1);
}

TEST_F(ConsoleTest, PutsWrapsAndScrollsTheWindow)
{
    ConWindow(5, 3, 9, 4); // 5 columns, 2 rows
    ConTextAttr(0x4F);
    ConPuts("abcdefgh");
    EXPECT_EQ(Row(3, 5, 5), "abcde");
    EXPECT_EQ(Row(4, 5, 5), "fgh  ");
    EXPECT_EQ(ConWhereX(), 4); EXPECT_EQ(ConWhereY(), 2);
    ConPuts("ij"); // fills the last row: the window scrolls at once
    EXPECT_EQ(Row(3, 5, 5), "fghij");
    EXPECT_EQ(Row(4, 5, 5), "     ");
    // The blank row that scrolls in carries the current text attribute.
    EXPECT_EQ(ConCellAttr(5, 4), 0x4F);
    EXPECT_EQ(ConWhereX(), 1); EXPECT_EQ(ConWhereY(), 2);
    EXPECT_EQ(Row(3, 4, 1), " "); // neighbours untouched
    EXPECT_EQ(Row(2, 5, 5), "     ");
}

TEST_F(ConsoleTest, PutsControlCharacters)
{
    ConWindow(1, 1, 10, 3);
    ConPuts("abc\ndef"); // \n moves down without returning
    EXPECT_EQ(Row(1, 1, 3), "abc");
    EXPECT_EQ(Row(2, 1, 6), "   def");
    // The backspace only moves left, so Y replaces X; the bell neither prints nor moves the
    // cursor, which ends in column 2.
    ConPuts("\rX\bY\a");
    EXPECT_EQ(Row(2, 1, 6), "Y  def");
    EXPECT_EQ(ConWhereX(), 2);
    ConPuts("\b\b\b"); // stops at column 1
    EXPECT_EQ(ConWhereX(), 1);
    ConPuts("\n\nZ"); // a line feed at the bottom scrolls
    EXPECT_EQ(Row(1, 1, 6), "Y  def");
    EXPECT_EQ(Row(3, 1, 1), "Z");
    ConGotoXY(1, 1);
    ConPuts("\x01\x1b\xc9"); // other control bytes are glyphs
    // Nine bytes are three glyphs of three UTF-8 bytes each.
    EXPECT_EQ(ConSnapshotRow(1).substr(0, 9), "☺←╔");
}

TEST_F(ConsoleTest, PrintfFormatsLongText)
{
    ConWindow(1, 1, 80, 25);
    std::string big(700, 'x');
    // The result is the full length, 700 + 1 + 2. Eight rows take 640 of the x's, the other 60 go
    // to row 9, and "|42" follows in columns 61 to 63.
    EXPECT_EQ(ConPrintf("%s|%d", big.c_str(), 42), 703);
    EXPECT_EQ(Row(9, 41, 23), std::string(20, 'x') + "|42");
}

TEST_F(ConsoleTest, Rectangles)
{
    std::vector<Cell> cells(6);
    // A cell holds the character in its low byte and the attribute in its high byte; the sixth,
    // 'f' with 0x25, lands in the corner at (80, 25).
    for (int i = 0; i < 6; i++) cells[i] = (Cell)(('a' + i) | (0x20 + i) << 8);
    EXPECT_EQ(ConPutText(78, 24, 80, 25, cells.data()), 1);
    EXPECT_EQ(Row(24, 78, 3), "abc");
    EXPECT_EQ(Row(25, 78, 3), "def");
    EXPECT_EQ(ConCellAttr(80, 25), 0x25);
    std::vector<Cell> back(6);
    EXPECT_EQ(ConGetText(78, 24, 80, 25, back.data()), 1);
    EXPECT_EQ(back, cells);

    // A refused ConGetText must not write to the caller's buffer, which these values would reveal.
    Cell sentinel[4] = {1, 2, 3, 4};
    const int bad[][4] = {{0, 1, 2, 2}, {79, 24, 81, 25}, {1, 25, 2, 26}, {5, 5, 4, 5}, {5, 5, 5, 4}};
    for (auto &r : bad) {
        EXPECT_EQ(ConGetText(r[0], r[1], r[2], r[3], sentinel), 0);
        EXPECT_EQ(ConPutText(r[0], r[1], r[2], r[3], sentinel), 0);
        EXPECT_EQ(ConMoveText(r[0], r[1], r[2], r[3], 1, 1), 0);
    }
    EXPECT_EQ(sentinel[0], 1);
    // Three columns starting at 79 would end at 81, so nothing is moved at all.
    EXPECT_EQ(ConMoveText(78, 24, 80, 25, 79, 24), 0); // destination off the screen
    EXPECT_EQ(Row(24, 78, 3), "abc");
}

TEST_F(ConsoleTest, MoveTextHandlesOverlap)
{
    ConGotoXY(1, 1);
    ConPuts("0123456789");
    // Copying left to right would read cells already overwritten and give "0101010101". The move
    // back to the left needs the opposite order, so both directions are tried.
    EXPECT_EQ(ConMoveText(1, 1, 8, 1, 3, 1), 1);
    EXPECT_EQ(Row(1, 1, 10), "0101234567");
    EXPECT_EQ(ConMoveText(3, 1, 10, 1, 1, 1), 1);
    EXPECT_EQ(Row(1, 1, 10), "0123456767");
    // Rows moving down over themselves.
    for (int y = 1; y <= 4; y++) { ConGotoXY(1, y); ConPrintf("%d", y); }
    EXPECT_EQ(ConMoveText(1, 1, 1, 3, 1, 2), 1);
    EXPECT_EQ(Row(2, 1, 1) + Row(3, 1, 1) + Row(4, 1, 1), "123");
}

TEST_F(ConsoleTest, ScriptDeliversKeysThenEnds)
{
    // Static, so that the lambda can reach it without a capture; it is cleared because it outlives
    // a single run of the test.
    static std::vector<int> seen;
    seen.clear();
    ConSetKeyObserver([](int code) { seen.push_back(code); });
    ConScriptKeys({'a', 0x13B, 27});
    ConScriptText("\xe9Z");
    // The count is in keys, not in reads: 0x13B is one key, though ConGetch delivers it as 0 and
    // then 0x3B. The observer likewise sees it once, as the whole code.
    EXPECT_EQ(ConScriptLeft(), 5u);
    EXPECT_EQ(ConKbhit(), 1);
    EXPECT_EQ(ConGetch(), 'a');
    EXPECT_EQ(ConGetch(), 0);
    EXPECT_EQ(ConKbhit(), 1); // the scan code is still waiting
    EXPECT_EQ(ConGetch(), 0x3B);
    EXPECT_EQ(ConGetch(), 27);
    EXPECT_EQ(ConGetch(), 0xE9);
    EXPECT_EQ(ConGetch(), 'Z');
    EXPECT_EQ(seen, (std::vector<int>{'a', 0x13B, 27, 0xE9, 'Z'}));
    EXPECT_EQ(ConKbhit(), 0);
    EXPECT_THROW(ConGetch(), ConScriptEnd);
    ConUseVirtual(); // resets the script and the observer
    ConScriptKeys({1});
    ConGetch();
    // The key read after the reset was not observed, so the count is still five.
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ConsoleTest, SnapshotsTranslateCodePage437)
{
    ConGotoXY(1, 1);
    ConPuts("\xc9\xcd\xbb \x82\x18\x1a\xb0\xdb\x00");
    EXPECT_EQ(ConSnapshotRow(1).substr(0, 26), "╔═╗ é↑→░█  "); // 0x00 shows as a blank
    EXPECT_EQ(ConCellChar(1, 1), 0xC9);
    // 25 rows need 24 line feeds between them.
    std::string all = ConSnapshotText();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 24);
    EXPECT_EQ(ConSnapshotRow(0), "");
    EXPECT_EQ(ConSnapshotRow(26), "");
}

TEST_F(ConsoleTest, CursorShapeAndTypeShareOneVisibility)
{
    uint8_t s, e;
    VidGetCursor(&s, &e);
    EXPECT_EQ(s, 6); EXPECT_EQ(e, 7);
    EXPECT_TRUE(ConCursorVisible());
    VidSetCursor(0x26, 7);
    EXPECT_FALSE(ConCursorVisible());
    VidSetCursor(12, 13);
    EXPECT_TRUE(ConCursorVisible());
    ConSetCursorType(CON_NOCURSOR);
    EXPECT_FALSE(ConCursorVisible());
    VidGetCursor(&s, &e);
    EXPECT_EQ(s & 0x20, 0x20);
    ConSetCursorType(CON_SOLIDCURSOR);
    EXPECT_TRUE(ConCursorVisible());
    EXPECT_TRUE(ConCursorSolid());
    ConSetCursorType(CON_NORMALCURSOR);
    EXPECT_TRUE(ConCursorVisible());
    EXPECT_FALSE(ConCursorSolid());
    ConWindow(10, 10, 20, 20);
    ConGotoXY(3, 4);
    int x, y;
    ConModelCursor(&x, &y);
    // Window corner 10 plus position 3 less 1 gives column 12, and likewise row 13. The BIOS data
    // area counts from 0, hence 11 and 12 below.
    EXPECT_EQ(x, 12); EXPECT_EQ(y, 13);
    EXPECT_EQ(BdaReadByte(0x50), 11);
    EXPECT_EQ(BdaReadByte(0x51), 12);
}

TEST_F(ConsoleTest, BlinkSwitchThroughBiosAndModeControlPort)
{
    EXPECT_FALSE(ConBrightBackgrounds());
    EXPECT_EQ(BdaReadWord(0x63), 0x3D4);
    EXPECT_EQ(BdaReadByte(0x65) & 0x20, 0x20);
    // With blinking off, the attribute's top bit selects a bright background instead, so the two
    // settings are always opposites. Byte 65h mirrors the mode control register, where bit 0x20
    // means blinking.
    VidSetBlink(0);
    EXPECT_TRUE(ConBrightBackgrounds());
    EXPECT_EQ(BdaReadByte(0x65) & 0x20, 0);
    VidSetBlink(1);
    EXPECT_FALSE(ConBrightBackgrounds());
    EXPECT_EQ(BdaReadByte(0x65) & 0x20, 0x20);

    // The program's own route: port = BDA word 63h + 4, byte from 65h.
    uint16_t port = (uint16_t)(BdaReadWord(0x63) + 4);
    uint8_t mc = (uint8_t)(BdaReadByte(0x65) & ~0x20);
    // The port is 0x3D4 + 4 = 0x3D8. Writing it does the switching; the byte at 65h is then stored
    // as well, so that later readers find the same setting.
    PortOut(port, mc);
    BdaWriteByte(0x65, mc);
    EXPECT_TRUE(ConBrightBackgrounds());
    PortOut(0x3C0, 0x20); // another port changes nothing
    EXPECT_TRUE(ConBrightBackgrounds());
    PortOut(port, (uint8_t)(mc | 0x20));
    EXPECT_FALSE(ConBrightBackgrounds());

    VidSetBlink(0);
    ConTextMode(TEXT_MODE_C80); // a mode set turns blinking back on
    EXPECT_FALSE(ConBrightBackgrounds());
}

TEST_F(ConsoleTest, VirtualAdapter)
{
    EXPECT_EQ(ConDetectAdapter(), ADAPTER_VGA);
    ConSetVirtualAdapter(ADAPTER_HERCULES);
    EXPECT_EQ(ConDetectAdapter(), ADAPTER_HERCULES);
    // The monochrome base address moves the mode control port to 0x3B4 + 4 = 0x3B8.
    EXPECT_EQ(BdaReadWord(0x63), 0x3B4);
    uint8_t mc = BdaReadByte(0x65);
    PortOut(0x3B8, (uint8_t)(mc & ~0x20));
    EXPECT_TRUE(ConBrightBackgrounds());
    ConUseVirtual();
    EXPECT_EQ(ConDetectAdapter(), ADAPTER_VGA);
}

TEST(ConsoleDirect, OutputBeforeTextModeGoesToStdout)
{
    // No fixture here: until a text mode is set the screen is down, and output goes to stdout
    // unchanged, leaving the cells blank.
    ConUseVirtual();
    testing::internal::CaptureStdout();
    ConPuts("Cannot\r\n");
    ConPrintf("under %s.", "x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot\r\nunder x.");
    EXPECT_EQ(ConSnapshotRow(1), std::string(80, ' '));
    ConTextMode(TEXT_MODE_C80);
    ConLeave();
    ConLeave(); // idempotent; the screen is down again
    testing::internal::CaptureStdout();
    ConPuts("bye");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "bye");
}

TEST(Cp437, RoundTripOverAllBytes)
{
    std::string all;
    for (int c = 0; c < 256; c++) {
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode((uint8_t)c)), c) << c;
        all += (char)c;
    }
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

TEST(Cp437, Utf8Conversion)
{
    EXPECT_EQ(Cp437ToUtf8("\xc9\x81\xe1"), "╔üß");
    EXPECT_EQ(Utf8ToCp437("Ärger\n"), "\x8erger\n");
    // Beta shares 0xE1 with the sharp s, which is what that byte decodes to, so this direction
    // cannot be reversed.
    EXPECT_EQ(Utf8ToCp437("µβ"), "\xe6\xe1");     // aliases
    EXPECT_EQ(Utf8ToCp437("a€b"), "a?b");         // no CP437 glyph
    // The literal is split because "b" would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(Utf8ToCp437("a\xff" "b\xc3"), "a?b?"); // broken UTF-8
    EXPECT_EQ(Utf8ToCp437("😀"), "?");
    // 0 means that there is no glyph; the string conversion turns this into "?".
    EXPECT_EQ(UnicodeToCp437(0x20AC), 0);
    EXPECT_EQ(UnicodeToCp437(0x1F600), 0);
}

} // namespace
