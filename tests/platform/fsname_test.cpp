#include "platform/fsname.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

const std::string STANDIN(1, (char)FS_NAME_STANDIN);

class FsName : public ::testing::Test {
protected:
    void SetUp() override { FsNameSetLocale("C.UTF-8"); }
    void TearDown() override { FsNameSetLocale(nullptr); }

    static bool ToSystem(const std::string &name, std::string *out)
    {
        // Cleared first, so that an EILSEQ seen afterwards comes from this call.
        errno = 0;
        return FsNameToSystem(name.c_str(), out);
    }
};

TEST_F(FsName, UnderUtf8NamesAreTheirGlyphsBothWays)
{
    struct {
        std::string screen, system;
    } cases[] = {
        {"/music/SPOOLWS.MUS", "/music/SPOOLWS.MUS"},
        {"caf\x82.mus", "café.mus"},
        {"/tmp/m\x81sik/SPOOLWS.MUS", "/tmp/müsik/SPOOLWS.MUS"},
        {"Stra\xe1" "e \x9c", "Straße £"},
        {"\x15 12", "§ 12"},        // a glyph of the control range
        {"\x7f", "⌂"},
        {"a\xffz", "a\u00a0z"},     // no-break space
        {"\xb3\xc4", "│─"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.system);
        std::string sys;
        ASSERT_TRUE(ToSystem(c.screen, &sys));
        EXPECT_EQ(sys, c.system);
        EXPECT_EQ(FsNameFromSystem(c.system.c_str()), c.screen);
    }
}

TEST_F(FsName, EveryByteButTheStandInComesBack)
{
    // 0 is left out because it would end the C string.
    for (int b = 1; b < 256; b++) {
        if (b == FS_NAME_STANDIN) continue;
        std::string name = "x" + std::string(1, (char)b) + "y", sys;
        ASSERT_TRUE(ToSystem(name, &sys)) << b;
        EXPECT_EQ(FsNameFromSystem(sys.c_str()), name) << b;
    }
}

TEST_F(FsName, WhatTheScreenLacksIsAStandInThatIsRefused)
{
    struct {
        const char *system;
        std::string shown;
    } cases[] = {
        {"/tmp/日本/SPOOLWS.MUS", "/tmp/" + STANDIN + STANDIN + "/SPOOLWS.MUS"},
        {"caf\xe9.mus", "caf" + STANDIN + ".mus"},       // not UTF-8
        {"a\xe2\x94", "a" + STANDIN + STANDIN},           // cut short
        {"tab\there", "tab" + STANDIN + "here"},          // control characters have no glyph
        {"\xce\xb2", STANDIN},                            // Greek beta looks like 0xE1 but is not sharp s
        {"cafe\xcc\x81", "cafe" + STANDIN},               // a combining accent
        {"■", STANDIN},                                   // the stand-in's own glyph
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.system);
        // sys starts non-empty to show that a refusal clears the output.
        std::string shown = FsNameFromSystem(c.system), sys = "left";
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(ToSystem(shown, &sys));
        EXPECT_EQ(errno, EILSEQ);
        EXPECT_EQ(sys, "");
    }
}

TEST_F(FsName, AnAsciiLocaleTakesOnlyAscii)
{
    FsNameSetLocale("C");
    std::string sys;
    ASSERT_TRUE(ToSystem("/music/My Tapes.MUS", &sys));
    EXPECT_EQ(sys, "/music/My Tapes.MUS");
    // 0x15 is below 0x80 but stands for the section sign, which ASCII lacks.
    for (const char *name : {"caf\x82", "\x15"}) {
        EXPECT_FALSE(ToSystem(name, &sys)) << name;
        EXPECT_EQ(errno, EILSEQ);
    }
    EXPECT_EQ(FsNameFromSystem("café"), "caf" + STANDIN + STANDIN);
    FsNameSetLocale("no_SUCH.locale"); // a locale the system lacks counts as C
    EXPECT_FALSE(ToSystem("caf\x82", &sys));
}

TEST_F(FsName, TheLocaleComesFromTheEnvironment)
{
    const char *kept = getenv("LC_ALL");
    // Copied, because setenv may invalidate the pointer from getenv.
    std::string keptValue = kept ? kept : "";
    std::string sys;
    setenv("LC_ALL", "C", 1);
    FsNameSetLocale(nullptr);
    EXPECT_FALSE(ToSystem("caf\x82", &sys));
    setenv("LC_ALL", "C.UTF-8", 1);
    // The changed variable takes effect only once the locale is set again.
    FsNameSetLocale(nullptr);
    ASSERT_TRUE(ToSystem("caf\x82", &sys));
    EXPECT_EQ(sys, "café");
    if (kept) setenv("LC_ALL", keptValue.c_str(), 1);
    else unsetenv("LC_ALL");
}

} // namespace
