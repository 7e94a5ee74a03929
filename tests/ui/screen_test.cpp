/*
 * Brings the screen up and down again for a range of adapters and checks what a program can
 * observe: the colour set, the text mode, the cursor and the bright backgrounds. ScreenInit takes
 * the request for monochrome by pointer and may turn it on itself, and ScreenRestore is then given
 * the resulting value.
 */
#include "ui/screen.h"

#include "platform/console.h"
#include "ui/windows.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct AdapterCase {
    int adapter;
    int16_t monoArg;
    int16_t mono;          // after ScreenInit
    int mode;              // text mode set
    uint8_t cursorStart;   // cursor shape (0 = left as the BIOS had it)
    uint8_t cursorEnd;
};

TEST(ScreenSetUp, AdapterRows)
{
    // Colour is kept only on CGA, EGA and VGA; on the other adapters mono becomes 1 even when 0
    // was passed. The CGA and VGA rows also show a request for monochrome winning.
    const AdapterCase cases[] = {
        {ADAPTER_NONE, 0, 1, TEXT_MODE_BW80, 6, 7},
        {ADAPTER_CGA, 0, 0, TEXT_MODE_C80, 6, 7},
        {ADAPTER_CGA, 1, 1, TEXT_MODE_BW80, 6, 7},
        {ADAPTER_MCGA, 0, 1, TEXT_MODE_BW80, 6, 7},
        {ADAPTER_EGA, 0, 0, TEXT_MODE_C80, 6, 7},
        {ADAPTER_EGA_MONO, 0, 1, TEXT_MODE_BW80, 6, 7},
        {ADAPTER_HERCULES, 0, 1, TEXT_MODE_BW80, 12, 13},
        {ADAPTER_VGA, 0, 0, TEXT_MODE_C80, 0, 0},
        {ADAPTER_VGA, 1, 1, TEXT_MODE_BW80, 0, 0},
    };
    for (const AdapterCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "adapter " << c.adapter << " m " << c.monoArg);
        ConUseVirtual();
        ConSetVirtualAdapter(c.adapter);
        uint8_t biosStart, biosEnd;
        // Read before ScreenInit, which leaves the shape alone on VGA.
        VidGetCursor(&biosStart, &biosEnd);
        uint8_t modeByte = BdaReadByte(0x65);
        ASSERT_TRUE(modeByte & 0x20);

        int16_t mono = c.monoArg;
        ScreenInit(&mono);
        EXPECT_EQ(mono, c.mono);
        EXPECT_EQ(memcmp(&screenAttrs, c.mono ? &monoAttrs : &colourAttrs, sizeof screenAttrs), 0);
        EXPECT_EQ(VidGetMode(), c.mode);
        EXPECT_EQ(displayAdapter, c.adapter);
        EXPECT_FALSE(ConCursorVisible());
        EXPECT_TRUE(ConBrightBackgrounds());
        // Bit 0x20 is set while bright backgrounds are off and clear while they are on.
        EXPECT_FALSE(BdaReadByte(0x65) & 0x20);

        // Show the cursor to read its shape.
        WinCursor(CURSOR_NORMAL);
        uint8_t s, e;
        VidGetCursor(&s, &e);
        if (c.cursorStart) {
            EXPECT_EQ(s & 0x1F, c.cursorStart);
            EXPECT_EQ(e, c.cursorEnd);
        } else {
            EXPECT_EQ(s & 0x1F, biosStart & 0x1F);
            EXPECT_EQ(e, biosEnd);
        }
        // Hidden again, so that the visible cursor checked below is ScreenRestore's doing.
        WinCursor(CURSOR_HIDDEN);

        ScreenRestore(mono);
        EXPECT_FALSE(ConBrightBackgrounds());
        EXPECT_TRUE(BdaReadByte(0x65) & 0x20);
        EXPECT_TRUE(ConCursorVisible());
        EXPECT_EQ(VidGetMode(), c.mode);
    }
}

} // namespace
