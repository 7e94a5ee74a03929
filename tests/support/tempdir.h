// A fresh temporary directory made current for the life of the object.
#ifndef SPW_TESTS_TEMPDIR_H
#define SPW_TESTS_TEMPDIR_H

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class TempDir {
public:
    TempDir()
    {
        char tmpl[] = "/tmp/spwtest.XXXXXX";
        char *d = mkdtemp(tmpl);
        dir_ = d ? d : "/tmp";
        char cwd[PATH_MAX];
        old_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
        if (chdir(dir_.c_str()) != 0) abort();
    }
    ~TempDir()
    {
        if (chdir(old_.c_str()) != 0) abort();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string &path() const { return dir_; }

private:
    std::string dir_, old_;
};

// The whole contents of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

#endif
