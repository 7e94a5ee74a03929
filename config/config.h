// The configuration block and the configuration file "spoolws.cfg".
//
// `config` holds every setting of the program. The file is a version byte
// followed by the 214-byte block (little-endian int16 values, NUL-padded
// strings), read and written field by field, never as a raw struct.
#ifndef SPW_CONFIG_CONFIG_H
#define SPW_CONFIG_CONFIG_H

#include <cstdint>

enum {
    CONFIG_SIZE = 214,
    CONFIG_V1_SIZE = 206,
    CONFIG_VERSION = 2,
    CHARSET_ASCII = 1,
    CHARSET_PC = 2,
    CONFIG_PATH_SIZE = 80,
    CONFIG_PRINTER_SIZE = 40,
};

struct Config {
    char musicFile[CONFIG_PATH_SIZE]; // music file loaded and saved
    int16_t tapeLen;                  // blank tape in seconds
    int16_t songGap;                  // seconds after every song (0-9)
    char normalFont[CONFIG_PRINTER_SIZE];
    char compFont[CONFIG_PRINTER_SIZE];
    char compBoldFont[CONFIG_PRINTER_SIZE];
    int16_t cpi;                      // compressed pitch (10-99)
    int16_t lpi;                      // 6 or 8
    int16_t charSet;                  // CHARSET_ASCII or CHARSET_PC
    int16_t printArtists;             // 1 = artists on the insert card
    int16_t printTimes;               // 1 = times on the insert card
};

extern Config config;

// "spoolws.cfg", in the current directory.
extern const char CONFIG_FILE[];

// Built-in defaults into `config`.
void ConfigDefaults();
// Reads "spoolws.cfg" from the current directory into `config`.
void ConfigRead();
// Writes `config` to "spoolws.cfg" (through a link to it); a failure is
// shown in an error box naming the step that failed.
void ConfigWrite();
// Printer string <-> angle-bracket text ("<27>H<15>").
void PrinterStringToText(char *dst, const char *src);
void TextToPrinterString(char *dst, const char *src);

#endif
