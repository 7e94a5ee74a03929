// The dBASE export and a report printed to a file under injected write
// faults: each failure is reported with the step that failed, and a file
// that was there stays as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "db/dbtest.h"
#include "platform/filesave.h"
#include "ui/screen.h"
#include "support/tempdir.h"
#include "tools/export.h"
#include "tools/report.h"
#include "ui/formrig.h"
#include "ui/msgbox.h"

namespace {

// The seam: the nth call of one step fails with err, and raises sig.
struct Injection {
    FileStep step = FILE_STEP_CNT;
    int nth = 0, err = 0, sig = 0;
    int seen[FILE_STEP_CNT] = {};
} inject;

int Inject(FileStep step)
{
    if (++inject.seen[step] != inject.nth || step != inject.step) return 0;
    if (inject.sig) raise(inject.sig);
    return inject.err;
}

void Arm(FileStep step, int nth, int err, int sig = 0)
{
    inject = Injection{};
    inject.step = step;
    inject.nth = nth;
    inject.err = err;
    inject.sig = sig;
    fileFault = Inject;
}

struct Case {
    FileStep step;
    int nth;
    const char *verb;
};

std::string Shown;
void Observe(int) { Shown += ConSnapshotText() + "\n"; }

int FilesIn(const std::string &dir)
{
    int n = 0;
    for (auto &e : std::filesystem::directory_iterator(dir)) n += e.path().filename() != "printer.out";
    return n;
}

class WriteFault : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        FreshDb();
        screenAttrs = colourAttrs;
        formrig::ResetUi();
        winStateCnt = 0;
        ConSetKeyObserver(Observe);
    }
    // n albums of one song each.
    static void Albums(int n)
    {
        static std::vector<std::string> titles;
        titles.clear();
        for (int i = 0; i < n; i++) titles.push_back("Album title of some length " + std::to_string(i));
        for (int i = 0; i < n; i++) StoreAlbum(titles[i].c_str(), MEDIA_CD, {{"Song", 100, "Artist", 1}});
    }
    // Exports to name answering the boxes with keys; the keys left over.
    static size_t ExportTo(const char *name, std::vector<int> keys)
    {
        snprintf(exportFileName, sizeof exportFileName, "%s", name);
        ConScriptKeys(keys);
        ExportToDbase();
        return ConScriptLeft();
    }
    void TearDown() override
    {
        fileFault = nullptr;
        ConSetKeyObserver(nullptr);
        unsetenv("SPOOLWS_PRINTER");
    }

    // Runs fn with the cases' faults in turn; check(c, err) sees each result.
    template <typename Fn, typename Check>
    void EachFault(const std::vector<Case> &cases, Fn fn, Check check)
    {
        for (int err : {ENOSPC, EIO}) {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::string(c.verb) + " #" + std::to_string(c.nth) + " " + strerror(err));
                Shown.clear();
                Arm(c.step, c.nth, err);
                fn();
                fileFault = nullptr;
                check(c, err);
            }
        }
    }
};

TEST_F(WriteFault, ExportReportsEveryFailedStepAndKeepsTheOldTable)
{
    auto exportTo = [](const char *name, std::vector<int> keys) { EXPECT_EQ(ExportTo(name, keys), 0u); };
    Albums(20);  // a write for every record
    exportTo("W.DBF", {});
    std::vector<uint8_t> old = FileBytes("W.DBF");
    StoreAlbum("Zed", MEDIA_CD, {{"Zoo", 100, "Z", 1}});

    Arm(FILE_STEP_CNT, 0, 0);
    exportTo("N.DBF", {});
    std::vector<uint8_t> fresh = FileBytes("N.DBF");
    ASSERT_GT(fresh.size(), old.size());
    unlink("N.DBF");
    int writes = inject.seen[FILE_STEP_WRITE], seeks = inject.seen[FILE_STEP_SEEK];
    ASSERT_GE(writes, 2);
    ASSERT_EQ(inject.seen[FILE_STEP_FLUSH], 1);

    // The table is made, closed and opened again before the records are
    // written: a step of either file can fail.
    ASSERT_EQ(inject.seen[FILE_STEP_SYNC], 2);
    ASSERT_EQ(inject.seen[FILE_STEP_CLOSE], 2);
    std::vector<Case> cases = {{FILE_STEP_FLUSH, 1, "Cannot write"},   {FILE_STEP_SYNC, 1, "Cannot sync"},
                               {FILE_STEP_SYNC, 2, "Cannot sync"},     {FILE_STEP_CLOSE, 1, "Cannot close"},
                               {FILE_STEP_CLOSE, 2, "Cannot close"},   {FILE_STEP_SEEK, 1, "Cannot seek in"},
                               {FILE_STEP_SEEK, seeks, "Cannot seek in"}};
    for (int k = 1; k <= writes; k++) cases.push_back({FILE_STEP_WRITE, k, "Cannot write"});
    EachFault(
        cases, [&] { exportTo("W.DBF", {'Y', ' '}); },
        [&](const Case &c, int err) {
            EXPECT_TRUE(Shown.find("Unable to export data.") != std::string::npos ||
                        Shown.find("The file could not be created.") != std::string::npos)
                << Shown;
            EXPECT_NE(Shown.find(std::string(c.verb) + " W.DBF: " + strerror(err)), std::string::npos) << Shown;
            EXPECT_EQ(FileBytes("W.DBF"), old);
            EXPECT_EQ(FilesIn(dir.path()), 1);
        });
    // A new table that fails is removed, and the box says so.
    EachFault(
        cases, [&] { exportTo("N.DBF", {' '}); },
        [&](const Case &c, int err) {
            EXPECT_NE(Shown.find(std::string(c.verb) + " N.DBF: " + strerror(err)), std::string::npos) << Shown;
            bool written = Shown.find("Unable to export data.") != std::string::npos;
            EXPECT_EQ(Shown.find("N.DBF was removed.") != std::string::npos, written) << Shown;
            EXPECT_EQ(FilesIn(dir.path()), 1);
        });
    Shown.clear();
    exportTo("W.DBF", {'Y'});
    EXPECT_EQ(Shown.find("Unable"), std::string::npos);
    EXPECT_EQ(FileBytes("W.DBF"), fresh);
}

// SIGTERM, SIGHUP or SIGINT in the middle of an export ends the program only
// once the table is whole: complete, removed after a failure, or the old
// one back.
TEST_F(WriteFault, SignalDuringAnExportWaitsForTheTable)
{
    Albums(20);
    ExportTo("OLD.DBF", {});
    std::vector<uint8_t> old = FileBytes("OLD.DBF");
    StoreAlbum("Zed", MEDIA_CD, {{"Zoo", 100, "Z", 1}});
    Arm(FILE_STEP_CNT, 0, 0);
    ExportTo("REF.DBF", {});
    std::vector<uint8_t> fresh = FileBytes("REF.DBF");
    int middle = inject.seen[FILE_STEP_WRITE] / 2;
    ASSERT_GT(middle, 2);

    struct Case {
        const char *name;
        bool exists;
        int err;                     // the write in the middle fails with err
        const std::vector<uint8_t> *left;  // the file afterwards, null: none
    } cases[] = {
        {"NEW.DBF", false, 0, &fresh},
        {"OLD.DBF", true, 0, &fresh},
        {"NEW.DBF", false, ENOSPC, nullptr},
        {"OLD.DBF", true, ENOSPC, &old},
    };
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " signal " + std::to_string(sig) + " error " + std::to_string(c.err));
            unlink("NEW.DBF");
            PutFile("OLD.DBF", old);
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                signal(sig, SIG_DFL);
                Arm(FILE_STEP_WRITE, middle, c.err, sig);
                ExportTo(c.name, c.exists ? std::vector<int>{'Y', ' '} : std::vector<int>{' '});
                _exit(3);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), sig);
            if (c.left)
                EXPECT_EQ(FileBytes(c.name), *c.left);
            else
                EXPECT_NE(access(c.name, F_OK), 0);
            // Nothing set aside is left behind: REF.DBF, OLD.DBF and a complete NEW.DBF.
            EXPECT_EQ(FilesIn(dir.path()), 2 + (!c.exists && c.left));
        }
    }
}

TEST_F(WriteFault, ReportToAFileReportsEveryFailedStepAndKeepsTheOldFile)
{
    setenv("SPOOLWS_PRINTER", (dir.path() + "/printer.out").c_str(), 1);
    printTo = 2;
    strcpy(reportFileName, "report.txt");
    auto print = [](std::vector<int> keys) {
        ReportBuildFields(REPORT_ALBUM_TITLES);
        for (int r = 0; r < REPORT_SORT_MAX; r++) sortChoices[r].selected = r == 0 ? 2 : 1;  // by title
        ConScriptKeys(keys);
        PrintReport(KEY_F4);
        EXPECT_EQ(ConScriptLeft(), 0u);
    };
    Albums(300);  // some buffer loads
    std::vector<uint8_t> old(100, 'x');
    PutFile("report.txt", old);

    Arm(FILE_STEP_CNT, 0, 0);
    print({});
    std::vector<uint8_t> fresh = FileBytes("report.txt");
    PutFile("report.txt", old);
    int writes = inject.seen[FILE_STEP_WRITE];
    ASSERT_GE(writes, 1);

    std::vector<Case> cases = {{FILE_STEP_FLUSH, 1, "Cannot write report.txt"},
                               {FILE_STEP_SYNC, 1, "Cannot sync report.txt"},
                               {FILE_STEP_CLOSE, 1, "Cannot close report.txt"},
                               {FILE_STEP_RENAME, 1, "Cannot rename .spwreport."},
                               {FILE_STEP_DIR_SYNC, 1, "Cannot sync the directory of report.txt"}};
    for (int k = 1; k <= writes; k++) cases.push_back({FILE_STEP_WRITE, k, "Cannot write report.txt"});
    EachFault(
        cases, [&] { print({' '}); },
        [&](const Case &c, int err) {
            EXPECT_NE(Shown.find("The report file could not be written."), std::string::npos);
            EXPECT_NE(Shown.find(c.verb), std::string::npos) << Shown;
            EXPECT_NE(Shown.find(strerror(err)), std::string::npos);
            // Only a failed directory sync comes after the new file is in place.
            EXPECT_EQ(FileBytes("report.txt"), c.step == FILE_STEP_DIR_SYNC ? fresh : old);
            EXPECT_EQ(FilesIn(dir.path()), 1);
            PutFile("report.txt", old);
        });
    Shown.clear();
    print({});
    EXPECT_EQ(Shown.find("could not"), std::string::npos);
    EXPECT_EQ(FileBytes("report.txt"), fresh);
}

} // namespace
