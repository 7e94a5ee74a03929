// The printer stream's destinations: a file, a command without a shell, the
// system's printer command and the fallback file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "platform/printer.h"
#include "support/tempdir.h"

namespace {


bool Exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char *name, const char *value) : name_(name)
    {
        const char *old = getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    std::string old_;
};

const std::string rawBytes("\x1bH\x0f" "line\r\n\n\f\0end", 15);

void PrintRaw()
{
    PrinterWrite(rawBytes.data(), rawBytes.size());
}

TEST(Printer, FileIsAppendedRawBytes)
{
    TempDir dir;
    std::string path = dir.path() + "/out.prn";
    EnvVar env("SPOOLWS_PRINTER", path.c_str());
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(PrinterOpen(), 1);
        PrintRaw();
        PrinterPrintf("%s %d", "n", i);
        PrinterClose();
    }
    EXPECT_EQ(ReadFile(path), rawBytes + "n 0" + rawBytes + "n 1");
}

TEST(Printer, CommandRunsWithoutAShell)
{
    TempDir dir;
    // Through a shell the ";" would end the tee command; without one it is
    // part of the file name.
    std::string cmd = "|tee " + dir.path() + "/out;x";
    EnvVar env("SPOOLWS_PRINTER", cmd.c_str());
    EXPECT_EQ(PrinterOpen(), 1);
    PrintRaw();
    std::string big(100000, 'x'); // more than a pipe holds at once
    PrinterWrite(big.data(), big.size());
    PrinterClose();
    EXPECT_EQ(ReadFile(dir.path() + "/out;x"), rawBytes + big);
    EXPECT_FALSE(Exists(dir.path() + "/x"));
}

TEST(Printer, FailingDestinationsAreSilent)
{
    TempDir dir;
    std::string big(200000, 'y');
    const char *dests[] = {
        "|true",                          // exits without reading: a broken pipe
        "|no-such-command-spoolws-test",  // cannot be run
        "|",                              // no command at all
        "/no/such/dir/out.prn",           // cannot be opened
    };
    for (const char *d : dests) {
        EnvVar env("SPOOLWS_PRINTER", d);
        PrinterOpen();
        PrinterWrite(big.data(), big.size());
        PrinterClose();
    }
    EXPECT_FALSE(Exists("spoolws.prn"));
}

TEST(Printer, UnsetUsesTheSystemCommandElseAFile)
{
    TempDir dir;
    EnvVar noDest("SPOOLWS_PRINTER", nullptr);
    {
        // A PATH without lp or lpr: the file in the current directory.
        EnvVar path("PATH", (dir.path() + "/nothing").c_str());
        PrinterOpen();
        PrintRaw();
        PrinterClose();
        EXPECT_EQ(ReadFile("spoolws.prn"), rawBytes);
    }
    {
        // A stand-in lp that records its arguments and input.
        std::string bin = dir.path() + "/bin";
        mkdir(bin.c_str(), 0755);
        std::ofstream(bin + "/lp") << "#!/bin/sh\necho \"$@\" > " << dir.path()
                                   << "/args\ncat > " << dir.path() << "/input\n";
        chmod((bin + "/lp").c_str(), 0755);
        EnvVar path("PATH", (bin + ":/usr/bin:/bin").c_str());
        EXPECT_EQ(PrinterOpen(), 1);
        PrintRaw();
        PrinterClose();
        EXPECT_EQ(ReadFile(dir.path() + "/args"), "-s -o raw\n");
        EXPECT_EQ(ReadFile(dir.path() + "/input"), rawBytes);
    }
}

} // namespace
