// Byte layout of the three records in this edition (internal to db/).
//
// The accessors in artist.cpp, album.cpp and song.cpp read and write fields
// at these offsets; each edition defines them with its constructors in
// rectext_xms.cpp (fixed-size items, texts in fixed fields) or
// rectext_conv.cpp (records sized by their texts, a text field holding a
// reference to the record's own text area).
#ifndef SPW_DB_RECLAYOUT_H
#define SPW_DB_RECLAYOUT_H

#include <cstdint>

struct ArtistLayout {
    int index, name, firstSong, prev, next;
};
struct AlbumLayout {
    int index, title, media, menuField1, menuField2, charField1, charField2, firstSong, prev, next;
};
struct SongLayout {
    int index, title, time, displayLine, artist, album, track, nextSongOnAlbum, nextSongByArtist, prev, next;
};

extern const ArtistLayout artistAt;
extern const AlbumLayout albumAt;
extern const SongLayout songAt;

// The text of the field at off in a locked record, and in *room the bytes
// it may use, terminator included (fieldSize is the field's width where
// texts are held in fixed fields). A setter never writes more than *room.
uint8_t *RecText(uint8_t *rec, int off, int fieldSize, int *room);

// Record memory, as XMemLeft counts it, that ArtistNew, AlbumNew or SongNew
// takes for a record of these text lengths.
uint64_t ArtistNewBytes(int16_t nameLen);
uint64_t AlbumNewBytes(int16_t titleLen, int16_t charField1Len, int16_t charField2Len);
uint64_t SongNewBytes(int16_t titleLen);

#endif
