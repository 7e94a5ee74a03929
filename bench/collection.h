// A version-2 music file at the store's capacity, as the program writes it
// (sorted lists): 7,000 artists (or fewer), 2,500 albums and 50,000 songs
// with random times, artists and albums from a fixed seed.
#ifndef SPW_BENCH_COLLECTION_H
#define SPW_BENCH_COLLECTION_H

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

constexpr uint32_t kArtists = 7000, kAlbums = 2500, kSongs = 50000;

inline void Put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

// shelf is every album's first character field; songFormat names song i.
// With artists 1 every song is by one artist with all 2,500 albums.
inline std::vector<uint8_t> BuildCapacityFile(uint32_t seed, const char *shelf, const char *songFormat,
                                              uint32_t artists = kArtists)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(5 + 392, 0); // version 2, then the user-field block
    b[0] = 2;
    Put16(b, artists);
    Put16(b, kAlbums);
    Put16(b, kSongs);
    for (uint32_t i = 0; i < kAlbums; i++) Put16(b, 1 + i % 6);
    for (uint32_t i = 0; i < 2 * kAlbums; i++) Put16(b, 1);
    std::vector<uint32_t> track(kAlbums, 0);
    for (uint32_t i = 0; i < kSongs; i++) {
        uint32_t album = rng() % kAlbums;
        Put16(b, 60 + rng() % 540);
        Put16(b, rng() % artists);
        Put16(b, album);
        Put16(b, ++track[album]);
    }
    std::vector<std::string> pool;
    char t[64];
    for (uint32_t i = 0; i < artists; i++) snprintf(t, sizeof t, "Performer %05u", i), pool.push_back(t);
    for (uint32_t i = 0; i < kAlbums; i++) {
        snprintf(t, sizeof t, "Album Title Number %04u", i);
        pool.push_back(t);
        pool.push_back(shelf);
        pool.push_back("");
    }
    for (uint32_t i = 0; i < kSongs; i++) snprintf(t, sizeof t, songFormat, i), pool.push_back(t);
    for (const std::string &s : pool) b.insert(b.end(), s.c_str(), s.c_str() + s.size() + 1);
    for (const std::string &s : pool) b.push_back((uint8_t)(s.size() + 1));
    Put16(b, (uint32_t)pool.size());
    return b;
}

#endif
