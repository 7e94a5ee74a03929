// The fatal exits: the out-of-memory exit leaves the screen, writes its
// line, releases the record store and exits with 1.
#include "platform/assert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string ReadAll(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(FatalExit, OutOfMemoryLeavesTheScreenWritesItsLineReleasesTheStore)
{
    std::string path = testing::TempDir() + "spw_platform_oom.out";
    unlink(path.c_str());
    EXPECT_EXIT(
        {
            freopen(path.c_str(), "w", stdout);
            SpwSetLeaveHook([] { fputs("[left]", stdout); });
            SpwSetReleaseHook([] { fputs("[released]", stdout); });
            OutOfMemory("scroll", 118);
        },
        ::testing::ExitedWithCode(1), "^$");
    EXPECT_EQ(ReadAll(path), "[left]\nOut of memory in file scroll line 118![released][left]");
    unlink(path.c_str());
}

} // namespace
