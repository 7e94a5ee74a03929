// The ncursesw terminal back end: presents the console model and reads keys.
//
// Keys are read as raw bytes from standard input (curses' own key handling
// is off) and decoded by keydecode. Colours: 16 colours with bright
// backgrounds where the terminal has them; otherwise 8 colours, bright
// foregrounds as bold; on a terminal without colours, bold, underline and
// reverse as on a monochrome display. With blinking on, attribute bit 7 is
// shown as the terminal's blink attribute over the dark background.
#include "platform/console_term.h"
#include "platform/keydecode.h"
#include "platform/assert.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

enum { SCR_W = 80, SCR_H = 25 };

static SCREEN *screen = nullptr;
static bool up = false;
static bool tooSmall = false;
static Cell shadow[SCR_H * SCR_W];
static bool shadowValid = false;
static bool shadowBright = false;
static int shownCursor = -1;        // last curs_set value
static int shownShape = -1;         // last shape sent: 0 normal, 1 solid
// Cursor shapes (normal = underline, solid = block) and the terminal's own
// shape back; empty where the terminal offers no shapes.
static std::string shapeNormal, shapeSolid, shapeReset;
static int colours = -1;            // colours the terminal offers
static bool colours16 = false;
static short pairOf[16][16];        // allocated colour pairs, 0 = none yet
static short nextPair = 1;
static uint8_t backspaceByte = 0x7F;
static int escDelayMs = 50;
static std::string inbuf;

static struct termios savedTermios;
static bool haveTermios = false;
static char leaveSeq[256];          // written by the signal handler
static size_t leaveLen = 0;
static char shapeLeave[64];         // the shape back, once one was sent
static size_t shapeLeaveLen = 0;
static volatile sig_atomic_t shapeSent = 0;
static volatile sig_atomic_t resized = 0;
static bool handlersSet = false;

// PC colour number (0-7) to curses colour number.
static const short ansi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                              COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

int TermColours()
{
    if (colours >= 0) return colours;
    if (screen) {
        colours = has_colors() ? COLORS : 0;
        return colours;
    }
    // Before the screen is up: ask terminfo only.
    int err = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &err) == OK) {
        int n = tigetnum((char *)"colors");
        colours = n > 0 ? n : 0;
        del_curterm(cur_term);
        cur_term = nullptr;
    } else {
        colours = 0;
    }
    return colours;
}

static void AddLeave(const char *cap)
{
    char *s = tigetstr((char *)cap);
    if (!s || s == (char *)-1) return;
    size_t n = strlen(s);
    if (leaveLen + n >= sizeof leaveSeq) return;
    memcpy(leaveSeq + leaveLen, s, n);
    leaveLen += n;
}

// Fatal signals: give the terminal back with async-signal-safe calls only,
// then end the way the signal would have ended the program.
static void FatalSignal(int sig)
{
    if (up) {
        if (leaveLen) {
            ssize_t w = write(STDOUT_FILENO, leaveSeq, leaveLen);
            (void)w;
        }
        if (shapeSent && shapeLeaveLen) {
            ssize_t w = write(STDOUT_FILENO, shapeLeave, shapeLeaveLen);
            (void)w;
        }
        if (haveTermios) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
        up = false;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

static void Winch(int) { resized = 1; }

static const int fatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                                   SIGFPE, SIGILL, SIGABRT};
static bool signalFree[sizeof fatalSignals / sizeof fatalSignals[0]];

// Before curses starts: which fatal signals still have their default action
// (a handler the program set, or an ignored signal, stays as it is).
static void NoteFreeSignals()
{
    for (size_t i = 0; i < sizeof fatalSignals / sizeof fatalSignals[0]; i++) {
        struct sigaction old;
        signalFree[i] = sigaction(fatalSignals[i], nullptr, &old) == 0 && old.sa_handler == SIG_DFL;
    }
}

static void SetHandlers()
{
    if (handlersSet) return;
    handlersSet = true;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = FatalSignal;
    for (size_t i = 0; i < sizeof fatalSignals / sizeof fatalSignals[0]; i++)
        if (signalFree[i]) sigaction(fatalSignals[i], &sa, nullptr);
    sa.sa_handler = Winch;
    sigaction(SIGWINCH, &sa, nullptr); // no SA_RESTART: poll wakes up
}

static void LeaveAtExit() { ConLeave(); }

static std::string Cap(const char *name)
{
    char *s = tigetstr((char *)name);
    return s && s != (char *)-1 ? std::string(s) : std::string();
}

// The cursor shapes this terminal offers: DECSCUSR where terminfo has Ss
// (xterm, tmux), the terminals known to take it without saying so
// (rxvt-unicode), the Linux console's own sequence; else none.
static void FindCursorShapes()
{
    shapeNormal.clear(), shapeSolid.clear(), shapeReset.clear();
    const char *term = getenv("TERM");
    std::string t = term ? term : "";
    std::string ss = Cap("Ss");
    if (!ss.empty()) {
        if (char *n = tiparm(ss.c_str(), 4)) shapeNormal = n;
        if (char *b = tiparm(ss.c_str(), 2)) shapeSolid = b;
        shapeReset = Cap("Se");
        if (shapeReset.empty()) {
            char *r = tiparm(ss.c_str(), 0);
            if (r) shapeReset = r;
        }
    } else if (t.rfind("rxvt-unicode", 0) == 0) {
        shapeNormal = "\033[4 q", shapeSolid = "\033[2 q", shapeReset = "\033[0 q";
    } else if (t == "linux" || t.rfind("linux-", 0) == 0) {
        shapeNormal = "\033[?0c", shapeSolid = "\033[?6c", shapeReset = "\033[?0c";
    }
    if (shapeNormal.empty() || shapeSolid.empty()) shapeNormal.clear(), shapeSolid.clear(), shapeReset.clear();
}

static void WriteAll(const std::string &s)
{
    for (size_t done = 0; done < s.size();) {
        ssize_t w = write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (w <= 0) {
            if (w < 0 && errno == EINTR) continue;
            return;
        }
        done += (size_t)w;
    }
}

static bool Utf8Locale()
{
    const char *cs = nl_langinfo(CODESET);
    return cs && (strcmp(cs, "UTF-8") == 0 || strcmp(cs, "utf8") == 0);
}

static const char *startError = nullptr;

const char *TermStartError() { return startError ? startError : "Spoolwise cannot start its screen on this terminal."; }

// What makes this terminal unusable for the screen, or null.
static const char *Unusable()
{
    if (!isatty(STDIN_FILENO)) return "Spoolwise needs a terminal: its standard input is not one.";
    if (!isatty(STDOUT_FILENO)) return "Spoolwise needs a terminal: its standard output is not one.";
    const char *term = getenv("TERM");
    if (!term || !*term) return "Spoolwise cannot start its screen: TERM is not set.";
    int err = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &err) != OK)
        return "Spoolwise cannot start its screen: the terminal type in TERM is not known.";
    char *cup = tigetstr((char *)"cup");
    bool placesCursor = cup && cup != (char *)-1;
    del_curterm(cur_term);
    cur_term = nullptr;
    if (!placesCursor) return "Spoolwise cannot start its screen: the terminal type in TERM cannot place the cursor.";
    return nullptr;
}

bool TermStart()
{
    if (up) return true;
    if (screen) { // back after TermLeave
        reset_prog_mode();
        up = true;
        shadowValid = false;
        shownCursor = -1;
        shownShape = -1;
        return true;
    }
    // Character type only: numbers and file formats keep the C locale.
    setlocale(LC_CTYPE, "");
    if (!Utf8Locale()) setlocale(LC_CTYPE, "C.UTF-8");
    startError = Unusable();
    if (startError) return false;
    haveTermios = tcgetattr(STDIN_FILENO, &savedTermios) == 0;
    colours = -1;
    NoteFreeSignals();
    screen = newterm(nullptr, stdout, stdin);
    if (!screen) return false;
    set_term(screen);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);
    meta(stdscr, TRUE);
    leaveok(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        colours16 = COLORS >= 16 && COLOR_PAIRS >= 64;
    }
    TermColours();
    char *kbs = tigetstr((char *)"kbs");
    backspaceByte = (kbs && kbs != (char *)-1 && kbs[0] == 0x08 && kbs[1] == 0) ? 0x08 : 0x7F;
    // ESCDELAY: 1 to 2000 ms; anything else keeps the default.
    escDelayMs = 50;
    if (const char *delay = getenv("ESCDELAY")) {
        char *end = nullptr;
        errno = 0;
        long d = strtol(delay, &end, 10);
        if (*delay && end && *end == 0 && errno == 0 && d > 0 && d <= 2000) escDelayMs = (int)d;
    }
    FindCursorShapes();
    leaveLen = 0;
    AddLeave("sgr0");
    AddLeave("cnorm");
    shapeLeaveLen = 0;
    if (shapeReset.size() <= sizeof shapeLeave) {
        memcpy(shapeLeave, shapeReset.data(), shapeReset.size());
        shapeLeaveLen = shapeReset.size();
    }
    AddLeave("rmcup");
    memset(pairOf, 0, sizeof pairOf);
    nextPair = 1;
    up = true;
    shadowValid = false;
    shownCursor = -1;
    shownShape = -1;
    SetHandlers();
    static bool atexitSet = false;
    if (!atexitSet) {
        atexitSet = true;
        atexit(LeaveAtExit);
    }
    return true;
}

void TermLeave()
{
    if (!up) return;
    up = false;
    curs_set(1);
    endwin();
    fflush(stdout);
    if (shownShape >= 0) WriteAll(shapeReset);
    shapeSent = 0;
}

bool TermIsUp() { return up; }

// --- drawing -------------------------------------------------------------

static short PairFor(int fg, int bg)
{
    if (!pairOf[fg][bg]) {
        if (nextPair >= COLOR_PAIRS) return 0;
        short fgc = (short)(ansi[fg & 7] + ((fg & 8) ? 8 : 0));
        short bgc = (short)(ansi[bg & 7] + ((bg & 8) ? 8 : 0));
        init_pair(nextPair, fgc, bgc);
        pairOf[fg][bg] = nextPair++;
    }
    return pairOf[fg][bg];
}

static void Look(uint8_t a, bool bright, attr_t *attrs, short *pair)
{
    int fg = a & 0x0F, bg = (a >> 4) & 0x0F;
    *attrs = A_NORMAL;
    *pair = 0;
    if (!bright && (bg & 8)) {
        *attrs |= A_BLINK;
        bg &= 7;
    }
    if (colours16) {
        *pair = PairFor(fg, bg);
    } else if (colours >= 8) {
        if (fg & 8) *attrs |= A_BOLD;
        *pair = PairFor(fg & 7, bg & 7);
    } else {
        // Monochrome: reverse on a light background, underline for blue
        // on black, bold for the bright foregrounds.
        if (bg & 7) *attrs |= A_REVERSE;
        else if ((fg & 7) == 1) *attrs |= A_UNDERLINE;
        if (fg & 8) *attrs |= A_BOLD;
        if ((fg & 7) == 0 && !(bg & 7) && !(fg & 8)) *attrs |= A_INVIS;
    }
}

// Appends text wrapped at spaces into lines of at most width characters;
// false when a word is longer than that.
static bool WrapWords(const std::string &text, int width, std::vector<std::string> *out)
{
    std::string line;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        if ((int)word.size() > width) return false;
        if (!line.empty() && (int)(line.size() + 1 + word.size()) <= width) {
            line += ' ' + word;
        } else {
            if (!line.empty()) out->push_back(line);
            line = word;
        }
    }
    if (!line.empty()) out->push_back(line);
    return true;
}

std::vector<std::string> TermNoticeLines(int cols, int rows)
{
    if (cols < 1 || rows < 1) return {};
    std::string w = std::to_string(cols), h = std::to_string(rows);
    std::string l1 = "Spoolwise needs a terminal of at least 80 columns and 25 lines.";
    std::string l2 = "This one has " + w + " columns and " + h + " lines: please make it larger.";
    // The first form whose paragraphs, wrapped, fit the terminal.
    const std::vector<std::vector<std::string>> forms = {
        {l1, l2},
        {l1 + " " + l2},
        {"Needs 80x25, has " + w + "x" + h},
        {"80x25 " + w + "x" + h},
        {"80x", "25", w + "x", h},
    };
    for (const auto &form : forms) {
        std::vector<std::string> text;
        bool words = true;
        for (const std::string &paragraph : form) words = words && WrapWords(paragraph, cols, &text);
        if (words && (int)text.size() <= rows) return text;
    }
    // Narrower than a number: as much of the sizes as fits.
    std::vector<std::string> text;
    for (const std::string &part : forms.back())
        for (size_t at = 0; at < part.size() && (int)text.size() < rows; at += (size_t)cols)
            text.push_back(part.substr(at, (size_t)cols));
    return text;
}

static void DrawNotice()
{
    erase();
    std::vector<std::string> text = TermNoticeLines(COLS, LINES);
    for (size_t y = 0; y < text.size(); y++) {
        // Cells written in place: no wrapping, nothing past the last column.
        std::vector<chtype> cells(text[y].begin(), text[y].end());
        cells.push_back(0);
        mvaddchnstr((int)y, 0, cells.data(), (int)text[y].size());
    }
    curs_set(0);
    shownCursor = 0;
    refresh();
}

static void CheckSize()
{
    if (resized) {
        resized = 0;
        struct winsize ws;
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resizeterm(ws.ws_row, ws.ws_col);
        erase();
        clearok(curscr, TRUE);
        shadowValid = false;
    }
    tooSmall = LINES < SCR_H || COLS < SCR_W;
}

void TermRefresh()
{
    if (!up) return;
    CheckSize();
    if (tooSmall) {
        DrawNotice();
        shadowValid = false;
        return;
    }
    const Cell *cells = ConModelCells();
    bool bright = ConBrightBackgrounds();
    if (bright != shadowBright) shadowValid = false;
    for (int y = 0; y < SCR_H; y++) {
        for (int x = 0; x < SCR_W; x++) {
            Cell c = cells[y * SCR_W + x];
            if (shadowValid && shadow[y * SCR_W + x] == c) continue;
            shadow[y * SCR_W + x] = c;
            attr_t attrs;
            short pair;
            Look((uint8_t)(c >> 8), bright, &attrs, &pair);
            wchar_t wch[2] = {(wchar_t)Cp437ToUnicode((uint8_t)(c & 0xFF)), 0};
            if (wch[0] == 0) wch[0] = L' ';
            cchar_t cc;
            setcchar(&cc, wch, attrs, pair, nullptr);
            mvadd_wch(y, x, &cc);
        }
    }
    shadowValid = true;
    shadowBright = bright;
    int cx, cy;
    ConModelCursor(&cx, &cy);
    // The normal visible cursor in both shapes: the "very visible" one
    // does not bring a hidden cursor back on every terminal (tmux, screen).
    int want = ConCursorVisible() ? 1 : 0;
    bool shown = want != shownCursor;
    if (shown) {
        curs_set(want);
        shownCursor = want;
    }
    move(cy - 1, cx - 1);
    refresh();
    // The shape goes after the visibility, which may reset it (Linux console).
    int shape = ConCursorSolid() ? 1 : 0;
    if (want && !shapeNormal.empty() && (shown || shape != shownShape)) {
        shapeSent = 1;
        WriteAll(shape ? shapeSolid : shapeNormal);
        shownShape = shape;
    }
}

// --- keys ----------------------------------------------------------------

// The terminal is gone: give it back and end as a hang-up would.
[[noreturn]] static void HangUp()
{
    ConLeave();
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
    _exit(129);
}

// Waits up to timeoutMs (-1: no limit) for input and appends what came.
// Returns false when nothing came in time (or a resize woke it up).
static bool ReadMore(int timeoutMs)
{
    struct pollfd pfd = {STDIN_FILENO, POLLIN, 0};
    int r = poll(&pfd, 1, timeoutMs);
    if (r < 0) {
        if (errno == EINTR) return false;
        HangUp();
    }
    if (r == 0) return false;
    uint8_t buf[256];
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) return false;
        HangUp();
    }
    if (n == 0) HangUp();
    inbuf.append((const char *)buf, (size_t)n);
    return true;
}

// Decodes the first key of inbuf; -1 when the bytes were swallowed or more
// are needed (*incomplete).
static int TakeKey(bool timedOut, bool *incomplete)
{
    int code;
    size_t n = KeyDecode((const uint8_t *)inbuf.data(), inbuf.size(), backspaceByte,
                         timedOut || inbuf.size() > 4096, &code);
    *incomplete = n == 0;
    if (n == 0) return -1;
    inbuf.erase(0, n);
    return code;
}

int TermReadKey(int wait)
{
    for (;;) {
        if (resized) TermRefresh();
        if (!inbuf.empty()) {
            bool incomplete;
            int code = TakeKey(false, &incomplete);
            if (incomplete) {
                if (!ReadMore(escDelayMs)) code = TakeKey(true, &incomplete);
                else continue;
            }
            if (code >= 0 && !tooSmall) return code;
            continue;
        }
        if (!ReadMore(wait ? -1 : 0) && !wait && !resized) return -1;
    }
}
