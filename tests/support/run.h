// Runs a program as a child process and collects its output and exit code.
#ifndef SPW_TESTS_RUN_H
#define SPW_TESTS_RUN_H

#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1; // -1 when it did not exit normally
    std::string out, err;
};

// argv[0] is the program; env entries are "NAME=value" added to the
// environment; the child's standard input is /dev/null.
RunResult RunProgram(const std::vector<std::string> &argv, const std::vector<std::string> &env = {},
                     const std::string &cwd = "");

// Runs a shell command line (tests only) and returns its standard output.
std::string Shell(const std::string &command, int *exitCode = nullptr);

#endif
