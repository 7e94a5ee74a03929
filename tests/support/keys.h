// Key scripts for the virtual screen: Keys()(KEY_F2)("typed text")(27).k
// is the list of key codes to hand to ConScriptKeys.
#ifndef SPW_TESTS_KEYS_H
#define SPW_TESTS_KEYS_H

#include <string>
#include <vector>

struct Keys {
    std::vector<int> k;
    Keys &operator()(int code)
    {
        k.push_back(code);
        return *this;
    }
    Keys &operator()(const std::string &text)
    {
        for (unsigned char c : text) k.push_back(c);
        return *this;
    }
};

#endif
