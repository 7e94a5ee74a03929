// The Album Information screen: one form with the album's title, album
// artist, media, the user-defined album fields in use and 100 song lines
// (title, artist, minutes, seconds), its validation and storing, and the
// clipboard of cut song lines.
//
// EditAlbum(null) enters new albums one after another (F2 stores one and
// opens an empty form; Esc stores and leaves); EditAlbum(album) edits that
// album once (Esc asks whether to save). Storing replaces an edited album
// by a new record with its songs numbered 1, 2, 3 ... in line order. F5
// cuts the song line under the cursor onto the clipboard, F6 pastes the
// line cut last, F7 inserts an empty line; F9 reads the times from a CD
// (album/cdtimes.h). The clipboard lasts for the whole run. A store that
// would run the record memory out is refused with an error box before
// anything changes; the album stays in the form, and Esc then leaves
// without storing it.
//
// An album with more songs than the form has lines, or a song time of 100
// minutes or more, cannot be shown whole: the first is refused with an
// error box (storing it would drop songs), the second shows "**" minutes
// and must be corrected before the album can be stored.
#ifndef SPW_ALBUM_EDITALBM_H
#define SPW_ALBUM_EDITALBM_H

#include <cstdint>

#include "db/records.h"
#include "ui/forms.h"
#include "ui/windows.h"

enum {
    ALBUM_LINES = 100,
    ALBUM_LINE_FIELD = 7,       // field of line 0's title; line k starts at 7 + 4k
    ALBUM_FIELD_CNT = 407,
    ALBUM_LABEL_MAX = 210,      // 206 + the four user fields
    ALBUM_FORM_WIDTH = 76,
    ALBUM_FORM_HEIGHT = 21,
};

struct AlbumClipLine {
    char title[TITLE_SIZE];
    char artist[TITLE_SIZE];
    char minutes[3];
    char seconds[3];
    AlbumClipLine *next;
};

extern AlbumClipLine *albumClip; // top of the clipboard, null when empty

extern char albumTitleText[TITLE_SIZE];
extern char albumArtistText[TITLE_SIZE];
extern char charField1Text[CHAR_FIELD_SIZE];
extern char charField2Text[CHAR_FIELD_SIZE];
extern ChoiceField mediaChoice, menuField1Choice, menuField2Choice;
extern char *songTitle[ALBUM_LINES];  // 50-byte buffers while EditAlbum runs
extern char *songArtist[ALBUM_LINES];
extern char songMinutes[ALBUM_LINES][3];
extern char songSeconds[ALBUM_LINES][3];

extern Form albumForm;
extern Field albumFields[ALBUM_FIELD_CNT];
extern Label albumLabels[ALBUM_LABEL_MAX];
extern uint8_t albumFormDone, albumFormAgain, albumFormRedraw;
extern Window *albumWindow, *albumFormWindow;

void EditAlbum(HAlbum album);
void AlbumFormBuild();
// Loads the buffers; 0 when the album has more songs than the form has
// lines (nothing usable was loaded).
int AlbumFormLoad(HAlbum album);
void AlbumLinkField(Field *prev, Field *field, Field *next);
void AlbumFormDone();
void AlbumNewKey(int16_t key);
void AlbumCutKey(int16_t key);
void AlbumPasteKey(int16_t key);
void AlbumInsertKey(int16_t key);
void AlbumClipCut(Field *field);   // null: pushes an empty line
void AlbumClipPaste(Field *field);

// The steps after the form: trailing white space off every text; the
// first error (its message in *msg, the index of the field at fault
// returned; -1 when all is right); storing (album: the one edited, or null).
void AlbumFormTrim();
int AlbumFormCheck(const char **msg);
void AlbumFormStore(HAlbum album);
// 1 when AlbumFormStore(album) would fit in the record memory left, with
// room kept for Quit's save; the album form refuses a store that would not.
int AlbumFormFits(HAlbum album);

#endif
