// The sample database the build writes beside the editions' directories.
#ifndef SPW_TESTS_SAMPLE_H
#define SPW_TESTS_SAMPLE_H

#include <filesystem>
#include <string>

inline std::string SampleDatabasePath()
{
    return (std::filesystem::path(SPW_BINARY).parent_path().parent_path() / "SAMPLE.MUS").string();
}

#endif
