// Sizes read from the environment: empty or unset gives the default, a
// whole number of KB (digits only) up to the maximum gives itself.
#ifndef SPW_PLATFORM_SETTING_H
#define SPW_PLATFORM_SETTING_H

#include <cstdint>
#include <cstdlib>

// False (and *kb = def) when the variable holds anything else.
inline bool SettingKb(const char *name, uint32_t def, uint32_t max, uint32_t *kb)
{
    *kb = def;
    const char *env = getenv(name);
    if (!env || !*env) return true;
    uint64_t v = 0;
    for (const char *p = env; *p; p++) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (uint64_t)(*p - '0');
        if (v > max) return false;
    }
    *kb = (uint32_t)v;
    return true;
}

#endif
