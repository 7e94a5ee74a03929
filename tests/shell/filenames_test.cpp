// File names between the screen and the system on the virtual console: the
// Configure default in a directory whose name is not ASCII, kept through
// spoolws.cfg; a directory the screen cannot spell; a failed step's name.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "db/dbtest.h"
#include "platform/filesave.h"
#include "platform/fsname.h"
#include "shell/configure.h"
#include "support/sample.h"
#include "support/tempdir.h"
#include "ui/formrig.h"
#include "ui/msgbox.h"
#include "ui/screen.h"

namespace {

namespace fs = std::filesystem;

class FileNames : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override
    {
        FsNameSetLocale("C.UTF-8");
        Start();
    }
    void TearDown() override
    {
        ConSetKeyObserver(nullptr);
        fileFault = nullptr;
        FsNameSetLocale(nullptr);
    }

    // A start of the program: empty database, the configuration read.
    static void Start()
    {
        FreshDb();
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        ConfigRead();
    }

    // Makes the directory (a UTF-8 name) and goes into it.
    void Enter(const std::string &name)
    {
        ASSERT_TRUE(fs::create_directory(name));
        ASSERT_EQ(chdir(name.c_str()), 0);
    }

    // The screens at each key of fn, which may end with the script.
    static std::string Screens(void (*fn)(), const std::vector<int> &keys)
    {
        seen.clear();
        ConScriptKeys(keys);
        ConSetKeyObserver([](int) { seen += ConSnapshotText() + "\n"; });
        try {
            fn();
        } catch (ConScriptEnd &) {
            seen += "(script ended)";
        }
        ConSetKeyObserver(nullptr);
        return seen;
    }
    static inline std::string seen;

    static bool Has(const std::string &screens, const std::string &text)
    {
        return screens.find(text) != std::string::npos;
    }
};

TEST_F(FileNames, DirectoryNameShownSavedAndReadAfterARestart)
{
    Enter("müsik");
    Start(); // no spoolws.cfg here
    const std::string stored = dir.path() + "/m\x81sik/SPOOLWS.MUS";
    EXPECT_EQ(std::string(config.musicFile), stored);
    std::string screens = Screens(Configure, {KEY_ESC});
    EXPECT_TRUE(Has(screens, "Music file: " + dir.path() + "/müsik/SPOOLWS.MUS")) << screens;
    EXPECT_FALSE(Has(screens, "illegal"));

    // spoolws.cfg keeps the name as the screen spells it.
    std::vector<uint8_t> cfg = FileBytes("spoolws.cfg");
    ASSERT_EQ(cfg.size(), 1u + CONFIG_SIZE);
    EXPECT_EQ(std::string((const char *)cfg.data() + 1), stored);

    StoreAlbum("Blue", MEDIA_LP, {{"Carey", 190, "Joni Mitchell", 1}});
    ASSERT_EQ(SaveMusic(), 1);
    EXPECT_TRUE(fs::is_regular_file(dir.path() + "/müsik/SPOOLWS.MUS"));

    Start();
    EXPECT_EQ(std::string(config.musicFile), stored);
    LoadMusicFile(config.musicFile);
    EXPECT_EQ(Albums(), "Blue");
    EXPECT_EQ(dbLoaded, 1);
}

TEST_F(FileNames, DirectoryTheScreenCannotSpellIsShownWithStandInsAndRefused)
{
    // A music file where the stand-ins' own glyphs lead: never opened instead.
    fs::create_directory("■■");
    fs::copy_file(SampleDatabasePath(), "■■/SPOOLWS.MUS");
    Enter("日本");
    Start();
    EXPECT_EQ(std::string(config.musicFile), dir.path() + "/\xfe\xfe/SPOOLWS.MUS");

    std::string screens = Screens(Configure, {KEY_ESC, ' '});
    EXPECT_TRUE(Has(screens, dir.path() + "/■■/SPOOLWS.MUS")) << screens;
    EXPECT_TRUE(Has(screens, "The music file name is illegal."));

    Start();
    screens = Screens([] { LoadMusicFile(config.musicFile); }, {' '});
    EXPECT_TRUE(Has(screens, "Could not open database file.  Check file name."));
    EXPECT_EQ(dbLoaded, 0);

    StoreAlbum("Blue", MEDIA_LP, {{"Carey", 190, "Joni Mitchell", 1}});
    screens = Screens(SaveMusicWithMessage, {' '});
    EXPECT_TRUE(Has(screens, "Unable to save changes to the data"));
    EXPECT_EQ(dbChanged, 1);
    EXPECT_TRUE(fs::is_empty("."));
    EXPECT_EQ(FileBytes("../■■/SPOOLWS.MUS"), FileBytes(SampleDatabasePath()));
}

TEST_F(FileNames, FailedStepNamesTheFileAsTheScreenShowsIt)
{
    StoreAlbum("Blue", MEDIA_LP, {{"Carey", 190, "Joni Mitchell", 1}});
    strcpy(config.musicFile, "caf\x82.mus");
    fileFault = [](FileStep step) { return step == FILE_STEP_RENAME ? EACCES : 0; };
    std::string screens = Screens(SaveMusicWithMessage, {' '});
    EXPECT_TRUE(Has(screens, "Cannot rename spw.sw9 to café.mus: Permission denied")) << screens;
}

} // namespace
