// The help viewer: reads one topic of the help block at the end of the
// executable, drops the marker lines and shows the rest in a full-screen
// scrolling list until Esc.
#include "ui/help.h"

#include <cstdio>
#include <cstring>

#include "ui/screen.h"
#include "platform/assert.h"
#include "platform/files.h"
#include "store/bigarray.h"
#include "ui/keys.h"
#include "ui/msgbox.h"
#include "ui/scroll.h"
#include "ui/windows.h"

const char *helpFile = "spoolws.exe";
int16_t helpContext = HELP_MAIN_MENU;
uint8_t helpShown = 0;

enum { TABLE_SIZE = 4 * HELP_TOPIC_CNT, TRAILER_SIZE = 6 };

static bool ReadAt(FILE *f, long pos, void *buf, size_t n)
{
    return fseek(f, pos, SEEK_SET) == 0 && fread(buf, 1, n, f) == n;
}

static uint32_t Le32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static uint16_t Le16(const uint8_t *p) { return (uint16_t)(p[0] | (p[1] << 8)); }

// Reads the raw lines of topic from the block, checking the trailer, the
// topic table and that every line lies inside its topic.
static bool ReadRawTopic(FILE *f, int16_t topic, std::vector<std::string> *raw)
{
    if (topic < 0 || topic >= HELP_TOPIC_CNT)
        return false;
    if (fseek(f, 0, SEEK_END) != 0)
        return false;
    long fileLen = ftell(f);
    if (fileLen < TRAILER_SIZE + TABLE_SIZE)
        return false;
    uint8_t trailer[TRAILER_SIZE];
    if (!ReadAt(f, fileLen - TRAILER_SIZE, trailer, sizeof trailer))
        return false;
    uint32_t size = Le32(trailer);
    if (Le16(trailer + 4) != HELP_TRAILER_MAGIC)
        return false;
    if (size < (uint32_t)(TABLE_SIZE + 2 * HELP_TOPIC_CNT) || size > (uint32_t)(fileLen - TRAILER_SIZE))
        return false;
    long base = fileLen - TRAILER_SIZE - (long)size;

    uint8_t table[TABLE_SIZE];
    if (!ReadAt(f, base, table, sizeof table))
        return false;
    uint32_t prev = TABLE_SIZE;
    uint32_t start = 0, end = size;
    for (int t = 0; t < HELP_TOPIC_CNT; t++) {
        uint32_t off = Le32(table + 4 * t);
        if (off < prev || off > size - 2)
            return false;
        prev = off;
        if (t == topic)
            start = off;
        if (t == topic + 1)
            end = off;
    }

    uint8_t head[2];
    if (!ReadAt(f, base + (long)start, head, 2))
        return false;
    int16_t n = (int16_t)Le16(head);
    if (n < 0)
        return false;
    uint32_t pos = start + 2;
    raw->clear();
    for (int i = 0; i < n; i++) {
        if (pos + 2 > end || fread(head, 1, 2, f) != 2)
            return false;
        uint16_t len = Le16(head);
        pos += 2;
        if (pos + len > end)
            return false;
        std::string line(len, '\0');
        if (len > 0 && fread(&line[0], 1, len, f) != len)
            return false;
        pos += len;
        raw->push_back(std::move(line));
    }
    return true;
}

static bool Begins(const std::string &s, const char *prefix)
{
    return s.compare(0, strlen(prefix), prefix) == 0;
}

// The lines the viewer shows: a "#ifdef VERSION1" block is dropped through
// its "#endif" (to the topic's end when there is none), and every other
// line that begins with "#" is dropped by itself.
static void DropMarkers(const std::vector<std::string> &raw, std::vector<std::string> *shown)
{
    shown->clear();
    size_t i = 0;
    while (i < raw.size()) {
        const std::string &l = raw[i];
        if (Begins(l, "#ifdef VERSION") && l.size() > 14 && l[14] == '1') {
            i++;
            while (i < raw.size() && !Begins(raw[i], "#endif"))
                i++;
            i++; // the "#endif" itself
            continue;
        }
        if (l.empty() || l[0] != '#')
            shown->push_back(l);
        i++;
    }
}

int HelpReadTopic(const char *path, int16_t topic, std::vector<std::string> *lines)
{
    FILE *f = path != nullptr ? FileOpenRead(path) : nullptr;
    if (f == nullptr)
        return HELP_READ_NO_FILE;
    std::vector<std::string> raw;
    bool ok = ReadRawTopic(f, topic, &raw);
    fclose(f);
    if (!ok)
        return HELP_READ_DAMAGED;
    DropMarkers(raw, lines);
    return HELP_READ_OK;
}

void ShowHelp(int16_t)
{
    if (helpShown)
        return;
    helpShown = 1;

    std::vector<std::string> lines;
    if (HelpReadTopic(helpFile, helpContext, &lines) != HELP_READ_OK) {
        MsgError2("Help is not available unless you run", "Spoolwise from its own directory");
        helpShown = 0;
        return;
    }

    // Nothing the screen below has bound may run while help is up.
    KeyHandler *saved = KeySave();
    for (int k = 0; k < KEY_TABLE_SIZE; k++)
        keyTable[k] = nullptr;

    uint8_t attr = screenAttrs.windowAttr;
    WinPushState();
    Window *win = WinOpen(1, 1, 80, 25, attr, 1, BORDER_DOUBLE, BORDER_DOUBLE, attr);
    WinCaption(win, CAPTION_TOP, ALIGN_CENTER, attr, " Help ", 1);
    WinCaption(win, CAPTION_BOTTOM, ALIGN_CENTER, attr, " Hit Esc to exit help ", 0);
    WinCaption(win, CAPTION_BOTTOM, ALIGN_RIGHT, attr, " \x18/\x19/PgUp/PgDn ", 0);

    int16_t count = (int16_t)(lines.size() > 32767 ? 32767 : lines.size());
    BigArray *ba = BaLongNew(count);
    if (ba == nullptr)
        OutOfMemory("help", 150);
    for (int16_t i = 0; i < count; i++) {
        uint32_t h = ScrollTextNew(lines[(size_t)i].data(), lines[(size_t)i].size());
        if (h == 0)
            OutOfMemory("help", 158);
        BaLongSet(ba, i, h);
    }
    lines.clear();

    int32_t top = 0;
    ScrollShow(win, count, ba, nullptr, &top, 0, 0, attr, 0, nullptr, "\x1b");

    WinClose(win, 1);
    for (int16_t i = 0; i < count; i++)
        ScrollTextFree(BaLongGet(ba, i));
    BaLongFree(ba);
    WinPopState();
    KeyRestore(saved);
    helpShown = 0;
}
