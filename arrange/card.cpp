#include "arrange/card.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "arrange/arrange.h"
#include "config/config.h"

// Frame characters: corners, lines, T-pieces and the cross.
enum {
    BOX_TOP_LEFT, BOX_HORIZ, BOX_TOP_RIGHT, BOX_VERT, BOX_LEFT_T, BOX_RIGHT_T,
    BOX_BOTTOM_LEFT, BOX_BOTTOM_RIGHT, BOX_DOWN_T, BOX_UP_T, BOX_CROSS,
};
static const char cardBoxSets[2][12] = {
    "---|-------",
    "\xDA\xC4\xBF\xB3\xC3\xB4\xC0\xD9\xC2\xC1\xC5",
};

namespace {

struct Card {
    CardSongFunc song;
    CardSinkFunc sink;
    void *ctx;
    const char *box;
    std::string normal, comp, bold;
    int width, colA, colB, rowsPerPanel;
};

// Side state while the rows are printed.
struct SideRows {
    int row;     // next tape row
    int32_t song; // selection-list index of the side's next song
    bool artistDue;
};

std::string Printer(const char *s)
{
    return std::string(s, strnlen(s, CONFIG_PRINTER_SIZE));
}

void Send(Card &c, const std::string &s)
{
    c.sink(c.ctx, s.data(), s.size());
}

std::string Blanks(int n)
{
    return std::string(n > 0 ? (size_t)n : 0, ' ');
}

// Text cut or padded to width, left- or right-aligned; control bytes print
// as blanks, so a text never sends printer commands.
std::string Fit(const char *text, int width, bool right = false)
{
    if (width < 0)
        width = 0;
    std::string s(text, strnlen(text, (size_t)width));
    for (char &ch : s)
        if ((unsigned char)ch < 32 || ch == 127)
            ch = ' ';
    std::string pad = Blanks(width - (int)s.size());
    return right ? pad + s : s + pad;
}

void SendRule(Card &c, const std::string &rule)
{
    Send(c, rule + "\r\n");
}

void SendEmptyFramed(Card &c)
{
    std::string v(1, c.box[BOX_VERT]);
    Send(c, v + Blanks(c.width - 2) + v + "\r\n");
}

void SendTitle(Card &c, const char *title)
{
    std::string v(1, c.box[BOX_VERT]);
    Send(c, v + " " + c.bold + Fit(title, c.width - 4) + c.comp + " " + v + "\r\n");
}

// Column headers: "A" and "B", or "A (cont)" and "B (cont)".
void SendHeaders(Card &c, bool cont)
{
    std::string v(1, c.box[BOX_VERT]);
    const char *tag = cont ? " (cont)" : "";
    int len = cont ? 8 : 1;
    std::string line = v;
    const char *names[2] = {"A", "B"};
    int cols[2] = {c.colA, c.colB};
    for (int s = 0; s < 2; s++) {
        int room = cols[s] - len;
        line += c.bold + Blanks(room / 2) + names[s] + tag + Blanks(room - room / 2) + c.comp + v;
    }
    Send(c, line + "\r\n");
}

std::string SongCell(Card &c, const char *title, uint16_t time, int width)
{
    if (!config.printTimes)
        return Fit(title, width);
    char t[16];
    snprintf(t, sizeof t, "%2d:%02d", time / 60, time % 60);
    // Normally five places; longer times take them from the title.
    int titleWidth = width - 1 - (int)strlen(t);
    return Fit(title, titleWidth) + " " + t;
}

// One side's cell of the current row, by the line kinds.
std::string Cell(Card &c, int side, SideRows &s, int rowsLeft)
{
    int width = (side == 0 ? c.colA : c.colB) - 2;
    if (s.row >= TAPE_ROWS)
        return Blanks(width);
    int16_t state = lineState[s.row][side];
    const char *text = lineText[s.row][side];
    if (state == LINE_EMPTY) {
        s.row++;
        return Blanks(width);
    }

    char title[CARD_TEXT_SIZE] = "", artist[CARD_TEXT_SIZE] = "";
    uint16_t time = 0;
    if (state != LINE_SONG || !c.song(s.song, title, artist, &time)) {
        // A text line, or a song line that names no song any more.
        s.row++;
        return Fit(text, width);
    }
    title[CARD_TEXT_SIZE - 1] = artist[CARD_TEXT_SIZE - 1] = '\0';
    if (s.artistDue) {
        s.artistDue = false;
        s.row++;
        s.song++;
        return Fit(artist, width, true);
    }
    if (config.printArtists && rowsLeft == 1)
        return Blanks(width); // title and artist start the next panel together
    std::string cell = SongCell(c, title, time, width);
    if (config.printArtists) {
        s.artistDue = true;
    } else {
        s.row++;
        s.song++;
    }
    return cell;
}

void SendRow(Card &c, const std::string &a, const std::string &b)
{
    std::string v(1, c.box[BOX_VERT]);
    Send(c, v + " " + a + " " + v + " " + b + " " + v + "\r\n");
}

} // namespace

int CardWidth()
{
    int cpi = config.cpi;
    if (cpi == 16 || cpi == 17)
        return 66;
    // A pitch outside the allowed 10 to 99 (only a damaged configuration
    // file holds one) is taken as its nearest allowed value.
    if (cpi < 10)
        cpi = 10;
    if (cpi > 99)
        cpi = 99;
    return cpi * 4;
}

void CardBuild(CardSongFunc song, CardSinkFunc sink, void *ctx)
{
    Card c;
    c.song = song;
    c.sink = sink;
    c.ctx = ctx;
    c.box = cardBoxSets[config.charSet == CHARSET_ASCII ? 0 : 1];
    c.normal = Printer(config.normalFont);
    c.comp = Printer(config.compFont);
    c.bold = Printer(config.compBoldFont);
    c.width = CardWidth();
    c.colA = (c.width - 3) / 2;
    c.colB = (c.width - 3) - c.colA;
    c.rowsPerPanel = config.lpi == 8 ? 18 : 13;

    int rows = 0;
    for (int r = 0; r < TAPE_ROWS; r++)
        if (lineState[r][0] != LINE_EMPTY || lineState[r][1] != LINE_EMPTY)
            rows = r + 1;

    std::string rule = std::string(1, c.box[BOX_TOP_LEFT]) + std::string(c.width - 2, c.box[BOX_HORIZ]) +
                       c.box[BOX_TOP_RIGHT];
    Send(c, c.normal + c.comp + "\r\n\r\n");
    for (int block = 0; block < 2; block++) {
        SendRule(c, rule);
        if (block == 0)
            SendEmptyFramed(c);
        SendTitle(c, titleLine1);
        SendTitle(c, titleLine2);
        if (config.lpi == 8)
            SendEmptyFramed(c);
        rule[0] = c.box[BOX_LEFT_T];
        rule[c.width - 1] = c.box[BOX_RIGHT_T];
    }
    rule[c.colA + 1] = c.box[BOX_DOWN_T];
    SendRule(c, rule);
    SendHeaders(c, false);

    SideRows side[2] = {{0, 0, false}, {0, 0, false}};
    for (int r = 0; r < TAPE_ROWS; r++)
        if (lineState[r][0] == LINE_SONG && lineText[r][0][0] != '\0')
            side[1].song++;
    int rowsLeft = c.rowsPerPanel;
    while (side[0].row < rows || side[1].row < rows) {
        if (rowsLeft == 0) {
            rule[c.colA + 1] = c.box[BOX_CROSS];
            SendRule(c, rule);
            SendHeaders(c, true);
            rowsLeft = c.rowsPerPanel;
        }
        std::string a = Cell(c, 0, side[0], rowsLeft);
        std::string b = Cell(c, 1, side[1], rowsLeft);
        SendRow(c, a, b);
        rowsLeft--;
    }
    for (; rowsLeft > 0; rowsLeft--)
        SendRow(c, Blanks(c.colA - 2), Blanks(c.colB - 2));

    rule[0] = c.box[BOX_BOTTOM_LEFT];
    rule[c.width - 1] = c.box[BOX_BOTTOM_RIGHT];
    rule[c.colA + 1] = c.box[BOX_UP_T];
    SendRule(c, rule);
    Send(c, c.normal + "\r\n\f");
}
