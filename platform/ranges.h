// Free ranges kept as start -> length, coalesced with their neighbours.
// Shared by the emulated far heap and the emulated XMS driver.
#ifndef SPW_PLATFORM_RANGES_H
#define SPW_PLATFORM_RANGES_H

#include <cstdint>
#include <iterator>
#include <map>

typedef std::map<uint32_t, uint32_t> FreeRanges;

// Adds [start, start + len) to the free ranges, merging it with the ranges
// it touches; returns the iterator of the merged range.
inline FreeRanges::iterator FreeRangesAdd(FreeRanges &ranges, uint32_t start, uint32_t len)
{
    auto next = ranges.lower_bound(start);
    if (next != ranges.end() && start + len == next->first) {
        len += next->second;
        next = ranges.erase(next);
    }
    if (next != ranges.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == start) {
            prev->second += len;
            return prev;
        }
    }
    return ranges.emplace_hint(next, start, len);
}

#endif
