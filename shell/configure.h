// The configuration screen and its printer types.
//
// Configure shows the whole of `config` in one form (music file, tape
// length, seconds between songs, the three printer strings in the
// angle-bracket notation, pitch, lines per inch, character set and the two
// insert-card options) and returns after Esc, once every value has passed
// its check, `config` has been set from the form and "spoolws.cfg" has
// been written. A value that fails its check gets an error box and the
// cursor. F2 offers `printerTypes`, whose strings, pitch, line spacing and
// character set it copies into the form (not into `config`).
//
// The music-file check leaves the file system as it was: it creates,
// truncates and deletes nothing. A printer string longer than its field
// after decoding is cut to the field's 39 bytes, and a <0> ends it; leaving
// a printer field shows its text as it is kept.
#ifndef SPW_SHELL_CONFIGURE_H
#define SPW_SHELL_CONFIGURE_H

#include <cstdint>

struct Form;

enum {
    CONFIG_FIELD_CNT = 11,
    CONFIG_LABEL_CNT = 16,
    PRINTER_TYPE_CNT = 5,
    // The longest angle-bracket text a 39-byte printer string can need.
    PRINTER_TEXT_MAX = (40 - 1) * 5,
};

struct PrinterType {
    const char *name;
    const char *normalFont;   // angle-bracket text
    const char *compFont;
    const char *compBoldFont;
    const char *cpi;          // pitch as text
    int16_t lpi;
    int16_t charSet;          // CHARSET_ASCII or CHARSET_PC
};

extern const PrinterType printerTypes[PRINTER_TYPE_CNT];
extern Form configForm;
extern int16_t configDone;      // set by ConfigFormDone
extern int16_t printerMenuDone; // set by PrinterTypePicked

void Configure();
void ConfigFormDone();
void PrinterTypesKey(int16_t key);
void PrinterTypePicked(int16_t item);

#endif
