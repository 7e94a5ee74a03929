// Configuration block and "spoolws.cfg".
#include "config/config.h"

#include "platform/files.h"
#include "platform/filesave.h"
#include "ui/msgbox.h"

#include <cstdio>
#include <cstring>
#include <string>

const char CONFIG_FILE[] = "spoolws.cfg";
static const char CONFIG_TMP[] = "spoolws.cf~";
static const char DEFAULT_MUSIC_FILE[] = "SPOOLWS.MUS";

Config config;

void ConfigDefaults()
{
    memset(&config, 0, sizeof config);
    strcpy(config.musicFile, DEFAULT_MUSIC_FILE);
    config.tapeLen = 5400;
    config.songGap = 1;
    strcpy(config.normalFont, "\x12\x1bH");
    strcpy(config.compFont, "\x1bH\x0f");
    strcpy(config.compBoldFont, "\x1bG");
    config.cpi = 16;
    config.lpi = 6;
    config.charSet = CHARSET_ASCII;
    config.printArtists = 0;
    config.printTimes = 0;
}

namespace {
struct ConfigInit {
    ConfigInit() { ConfigDefaults(); }
} configInit;

// The block's fields in file order.
enum FieldKind { F_TEXT, F_INT };
struct FieldDesc {
    FieldKind kind;
    int size;
    void *(*addr)();
};

#define TEXT_FIELD(name) {F_TEXT, (int)sizeof config.name, []() -> void * { return config.name; }}
#define INT_FIELD(name) {F_INT, 2, []() -> void * { return &config.name; }}
const FieldDesc fields[] = {
    TEXT_FIELD(musicFile), INT_FIELD(tapeLen),   INT_FIELD(songGap),   TEXT_FIELD(normalFont),
    TEXT_FIELD(compFont),  TEXT_FIELD(compBoldFont), INT_FIELD(cpi),   INT_FIELD(lpi),
    INT_FIELD(charSet),    INT_FIELD(printArtists),  INT_FIELD(printTimes),
};
#undef TEXT_FIELD
#undef INT_FIELD
} // namespace

// Block bytes -> config: only the first n bytes; the rest keeps its values.
static void DecodeBlock(const uint8_t *block, int n)
{
    int off = 0;
    for (const FieldDesc &f : fields) {
        uint8_t *dst = (uint8_t *)f.addr();
        if (f.kind == F_TEXT) {
            for (int i = 0; i < f.size && off + i < n; i++) dst[i] = block[off + i];
        } else {
            uint16_t v = *(uint16_t *)dst;
            if (off < n) v = (uint16_t)((v & 0xFF00) | block[off]);
            if (off + 1 < n) v = (uint16_t)((v & 0x00FF) | (block[off + 1] << 8));
            memcpy(dst, &v, 2);
        }
        off += f.size;
    }
}

static void EncodeBlock(uint8_t *block)
{
    int off = 0;
    for (const FieldDesc &f : fields) {
        const uint8_t *src = (const uint8_t *)f.addr();
        if (f.kind == F_TEXT) {
            // The text up to its terminator, zero bytes after it: what an
            // edit left behind a shorter text does not reach the file.
            size_t len = strnlen((const char *)src, (size_t)f.size);
            memcpy(block + off, src, len);
            memset(block + off + len, 0, (size_t)f.size - len);
        } else {
            uint16_t v;
            memcpy(&v, src, 2);
            block[off] = (uint8_t)(v & 0xFF);
            block[off + 1] = (uint8_t)(v >> 8);
        }
        off += f.size;
    }
}

// A damaged file must not break a screen or the insert card: strings end
// inside their fields and values out of range fall back to the defaults.
static void EndText(char *text, size_t size)
{
    text[size - 1] = 0;
    size_t len = strlen(text);
    memset(text + len, 0, size - len); // what follows the terminator is no text
}

static void SanitizeConfig()
{
    EndText(config.musicFile, sizeof config.musicFile);
    EndText(config.normalFont, sizeof config.normalFont);
    EndText(config.compFont, sizeof config.compFont);
    EndText(config.compBoldFont, sizeof config.compBoldFont);
    if (config.tapeLen < 60 || config.tapeLen > 500 * 60) config.tapeLen = 5400;
    if (config.songGap < 0 || config.songGap > 9) config.songGap = 1;
    if (config.cpi < 10 || config.cpi > 99) config.cpi = 16;
    if (config.lpi != 6 && config.lpi != 8) config.lpi = 6;
    if (config.charSet != CHARSET_ASCII && config.charSet != CHARSET_PC) config.charSet = CHARSET_ASCII;
    if (config.printArtists != 0 && config.printArtists != 1) config.printArtists = 0;
    if (config.printTimes != 0 && config.printTimes != 1) config.printTimes = 0;
}

void ConfigRead()
{
    // Anything but a regular file (a FIFO would block) counts as no file.
    FILE *f = FileOpenRead(CONFIG_FILE);
    if (!f) {
        // Default path: the current directory and the built-in name, when
        // the directory has fewer than 67 characters.
        std::string path;
        if (FileCurrentDir(&path) && path.size() < CONFIG_PATH_SIZE - 2 - sizeof DEFAULT_MUSIC_FILE + 1) {
            if (path.empty() || path.back() != '/') path += '/';
            path += DEFAULT_MUSIC_FILE;
            snprintf(config.musicFile, sizeof config.musicFile, "%s", path.c_str());
        }
        return;
    }
    int version = fgetc(f);
    if (version != EOF) {
        uint8_t block[CONFIG_SIZE];
        if (version > CONFIG_VERSION) {
            MsgError("You need a newer version of Spoolwise to read the configuration file");
        } else if (version == 1) {
            size_t n = fread(block, 1, CONFIG_V1_SIZE, f);
            DecodeBlock(block, (int)n);
            config.lpi = 6;
            config.charSet = CHARSET_ASCII;
            config.printArtists = 0;
            config.printTimes = 0;
        } else {
            size_t n = fread(block, 1, CONFIG_SIZE, f);
            DecodeBlock(block, (int)n);
        }
        SanitizeConfig();
    }
    fclose(f);
}

void ConfigWrite()
{
    // Written beside the file it replaces and renamed over it, so a failed
    // write never leaves a short configuration behind; a link to the file
    // stays a link.
    std::string target;
    FileSave save;
    FILE *f = nullptr;
    FileErrorClear();
    if (FileLinkTarget(CONFIG_FILE, &target))
        f = FileSaveBegin(&save, target.c_str(), FileBeside(target, CONFIG_TMP).c_str());
    if (f) {
        uint8_t block[1 + CONFIG_SIZE];
        block[0] = CONFIG_VERSION;
        EncodeBlock(block + 1);
        if (fwrite(block, 1, sizeof block, f) == sizeof block && FileSaveCommit(&save) == 0) return;
        if (save.fp) FileSaveAbort(&save);
    }
    MsgFileError("Unable to save the configuration");
}

void PrinterStringToText(char *dst, const char *src)
{
    for (const uint8_t *s = (const uint8_t *)src; *s; s++) {
        if (*s >= 0x20 && *s <= 0x7E && *s != '<')
            *dst++ = (char)*s;
        else
            dst += sprintf(dst, "<%u>", *s);
    }
    *dst = 0;
}

void TextToPrinterString(char *dst, const char *src)
{
    const uint8_t *s = (const uint8_t *)src;
    while (*s) {
        uint8_t b = *s;
        if (b >= 0x20 && b <= 0x7E && b != '<') {
            *dst++ = (char)b;
            s++;
            continue;
        }
        const uint8_t *d = s + 1;
        unsigned value = 0;
        while (*d >= '0' && *d <= '9') value = (value * 10 + (*d++ - '0')) % 256;
        if (*d == '>') {
            *dst++ = (char)value;
            s = d + 1;
        } else {
            *dst++ = '<';
            s++;
        }
    }
    *dst = 0;
}
