// The cassette insert card: the two title lines (twice) in a frame, then the
// lines of side A and side B in two columns, in panels of 13 rows (18 at
// 8 lines per inch) continued under "(cont)" headers, framed with ASCII or
// code page 437 line characters and wrapped in the configured printer
// strings. Built as bytes into a sink, so the printer and tests share it.
//
// The card reads lineState, lineText and the title lines of arrange and the
// print settings of config. Song titles, artists and times come from the
// song lookup by selection-list index; an index that names no song (after a
// refused layout the lines can outlive the selection) prints the line's own
// text instead. Every printed line is the card's width W (printer strings
// take no column), also for song times of 100 minutes or more. Control bytes
// of titles, artists and lines print as blanks.
#ifndef SPW_ARRANGE_CARD_H
#define SPW_ARRANGE_CARD_H

#include <cstddef>
#include <cstdint>

enum {
    CARD_TEXT_SIZE = 100, // buffers handed to the song lookup
};

// Fills title and artist (CARD_TEXT_SIZE bytes each, terminated) and *time
// (seconds) of selection-list entry index; returns 0 when there is none.
typedef int (*CardSongFunc)(int32_t index, char *title, char *artist, uint16_t *time);
typedef void (*CardSinkFunc)(void *ctx, const char *bytes, size_t n);

// Width of the card in printed columns for the configured pitch.
int CardWidth();
// Writes the whole card, from the first printer string to the form feed.
void CardBuild(CardSongFunc song, CardSinkFunc sink, void *ctx);

#endif
