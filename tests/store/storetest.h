// Shared set-up of the store tests: a fresh far heap and XMS driver.
#ifndef SPW_TESTS_STORE_STORETEST_H
#define SPW_TESTS_STORE_STORETEST_H

#include "platform/farheap.h"
#include "platform/xms.h"
#include "store/xmalloc.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// Drops whatever the store holds, then a driver of xmsKb KB and an empty
// far heap of 600 KB.
inline void FreshStore(uint32_t xmsKb)
{
    XShutdown();
    FarHeapReset(600);
    XmsDrvSetup(xmsKb);
}

// The assertion output of module/line, as an anchored death-test pattern.
inline std::string AssertText(const std::string &expr, const char *module, int line)
{
    std::string quoted;
    for (char c : expr) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) quoted += '\\';
        quoted += c;
    }
    return "^Assertion failed: " + quoted + ", file " + module + ", line " + std::to_string(line) +
           "\nAbnormal program termination\n$";
}

// A file for a death-test child's standard output. The name is fixed per
// tag because the child runs the test body again.
inline std::string OutPath(const char *tag)
{
    std::string path = testing::TempDir() + tag + ".out";
    unlink(path.c_str());
    return path;
}


#endif
