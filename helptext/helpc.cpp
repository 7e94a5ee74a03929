// Host tool of the build: compiles the UTF-8 help source into the help
// block and appends the block to an executable.
//
//   helpc build SOURCE BLOCK   compile SOURCE into the file BLOCK
//   helpc append EXE BLOCK     append BLOCK to EXE (an old block is replaced)
//
// Source: "@topic N" starts topic N (0-11, each at most once); the lines
// after it, up to the next "@topic", are its lines. Lines before the first
// "@topic" and lines starting with "@@" are comments. Every character must
// have a code page 437 form, and a shown line may hold at most 76
// characters (the width of the help viewer); either fault fails the build.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "helptext/helpblock.h"

enum { MAX_LINE = 76 };

// Unicode code points of the code page 437 bytes 0x80-0xFF.
static const uint16_t cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// CP437 byte of a code point: printable ASCII, the high half and the four
// arrows; 0 when there is none.
static int ToCp437(uint32_t cp)
{
    if (cp >= 0x20 && cp < 0x7F)
        return (int)cp;
    for (int i = 0; i < 128; i++)
        if (cp437High[i] == cp)
            return 0x80 + i;
    switch (cp) {
    case 0x2191: return 0x18;
    case 0x2193: return 0x19;
    case 0x2192: return 0x1A;
    case 0x2190: return 0x1B;
    default: return 0;
    }
}

static int Fail(const char *file, int line, const std::string &msg)
{
    if (line > 0)
        fprintf(stderr, "%s:%d: error: %s\n", file, line, msg.c_str());
    else
        fprintf(stderr, "helpc: %s: %s\n", file, msg.c_str());
    return 1;
}

// UTF-8 to CP437; on failure sets err.
static bool Convert(const std::string &in, std::string *out, std::string *err)
{
    out->clear();
    size_t i = 0;
    while (i < in.size()) {
        uint8_t c = (uint8_t)in[i];
        uint32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { *err = "invalid UTF-8"; return false; }
        if (extra && i + (size_t)extra >= in.size()) { *err = "invalid UTF-8"; return false; }
        for (int k = 1; k <= extra; k++) {
            uint8_t d = (uint8_t)in[i + (size_t)k];
            if ((d & 0xC0) != 0x80) { *err = "invalid UTF-8"; return false; }
            cp = (cp << 6) | (d & 0x3F);
        }
        i += 1 + (size_t)extra;
        int b = ToCp437(cp);
        if (b == 0) {
            char buf[96];
            snprintf(buf, sizeof buf, "character U+%04X has no code page 437 form", (unsigned)cp);
            *err = buf;
            return false;
        }
        out->push_back((char)b);
    }
    return true;
}

static int Build(const char *src, const char *dst)
{
    std::ifstream in(src, std::ios::binary);
    if (!in)
        return Fail(src, 0, std::string("cannot read: ") + strerror(errno));
    std::vector<std::vector<std::string>> topics(HELP_BLOCK_TOPICS);
    std::vector<bool> seen(HELP_BLOCK_TOPICS, false);
    int cur = -1, lineNo = 0;
    std::string line;
    while (std::getline(in, line)) {
        lineNo++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, 2, "@@") == 0)
            continue;
        if (line.compare(0, 7, "@topic ") == 0) {
            char *end = nullptr;
            long t = strtol(line.c_str() + 7, &end, 10);
            if (end == line.c_str() + 7 || *end != '\0' || t < 0 || t >= HELP_BLOCK_TOPICS)
                return Fail(src, lineNo, "topic number must be 0 to 11");
            if (seen[(size_t)t])
                return Fail(src, lineNo, "topic " + std::to_string(t) + " appears twice");
            seen[(size_t)t] = true;
            cur = (int)t;
            continue;
        }
        if (cur < 0)
            continue;
        std::string text, err;
        if (!Convert(line, &text, &err))
            return Fail(src, lineNo, err);
        if (text.size() > MAX_LINE && text[0] != '#')
            return Fail(src, lineNo, "line is " + std::to_string(text.size()) +
                                         " characters long; the help viewer shows at most " +
                                         std::to_string(MAX_LINE));
        if (topics[(size_t)cur].size() >= 32767)
            return Fail(src, lineNo, "too many lines in one topic");
        topics[(size_t)cur].push_back(text);
    }
    std::string block = HelpBlockBuild(topics);
    std::string tmp = std::string(dst) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(block.data(), (std::streamsize)block.size());
        if (!out.flush())
            return Fail(tmp.c_str(), 0, "cannot write");
    }
    if (rename(tmp.c_str(), dst) != 0)
        return Fail(dst, 0, std::string("cannot replace: ") + strerror(errno));
    return 0;
}

static bool ReadFile(const char *path, std::string *data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *data = ss.str();
    return true;
}

static uint32_t Get32(const std::string &s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--)
        v = (v << 8) | (uint8_t)s[at + (size_t)i];
    return v;
}

static int Append(const char *exe, const char *blockPath)
{
    std::string image, block;
    if (!ReadFile(exe, &image))
        return Fail(exe, 0, "cannot read");
    if (!ReadFile(blockPath, &block) || block.size() < 6)
        return Fail(blockPath, 0, "cannot read the help block");
    // A block appended before is replaced, so the step can run again.
    if (image.size() >= 6) {
        size_t n = image.size();
        uint16_t magic = (uint16_t)((uint8_t)image[n - 2] | ((uint8_t)image[n - 1] << 8));
        uint32_t size = Get32(image, n - 6);
        if (magic == HELP_BLOCK_MAGIC && size <= n - 6)
            image.resize(n - 6 - size);
    }
    image += block;
    struct stat st;
    if (stat(exe, &st) != 0)
        return Fail(exe, 0, "cannot stat");
    std::string tmp = std::string(exe) + ".help-tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(image.data(), (std::streamsize)image.size());
        if (!out.flush())
            return Fail(tmp.c_str(), 0, "cannot write");
    }
    chmod(tmp.c_str(), st.st_mode & 07777);
    if (rename(tmp.c_str(), exe) != 0)
        return Fail(exe, 0, std::string("cannot replace: ") + strerror(errno));
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 4 && strcmp(argv[1], "build") == 0)
        return Build(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "append") == 0)
        return Append(argv[2], argv[3]);
    fprintf(stderr, "usage: helpc build SOURCE BLOCK | helpc append EXE BLOCK\n");
    return 2;
}
