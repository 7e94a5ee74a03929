// Builds version-1 music files byte by byte, independently of the reader.
#ifndef SPW_TESTS_DB_DBV1_FILE_H
#define SPW_TESTS_DB_DBV1_FILE_H

#include <cstdint>
#include <string>
#include <vector>

// Holds the content of a version-1 music file and lays it out with Bytes(). Songs refer to artists
// and albums by position, counted from 0, and nothing is checked, so tests can also build damaged
// files.
struct V1Spec {
    struct Album {
        int16_t media;
        std::string title;
    };
    struct Song {
        int16_t time;
        uint16_t artist, album;
        int16_t track;
        std::string title;
    };
    std::vector<std::string> artists;
    std::vector<Album> albums;
    std::vector<Song> songs;

    static void Text(std::vector<uint8_t> &b, const std::string &t)
    {
        // The length counts the closing zero: "X" becomes 2, 0x58, 0. It is one byte, so a text
        // may have at most 254 characters.
        b.push_back((uint8_t)(t.size() + 1));
        b.insert(b.end(), t.begin(), t.end());
        b.push_back(0);
    }

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> b = {1};
        // Low byte first: 60 becomes 0x3C, 0.
        auto u16 = [&](uint32_t v) { b.push_back((uint8_t)v); b.push_back((uint8_t)(v >> 8)); };
        u16((uint32_t)artists.size());
        for (const std::string &a : artists) Text(b, a);
        u16((uint32_t)albums.size());
        for (const Album &a : albums) {
            u16((uint16_t)a.media);
            Text(b, a.title);
        }
        u16((uint32_t)songs.size());
        for (const Song &s : songs) {
            u16((uint16_t)s.time);
            u16(s.artist);
            u16(s.album);
            u16((uint16_t)s.track);
            Text(b, s.title);
        }
        return b;
    }
};

#endif
