// Drives a real terminal: a private tmux server with one 80x25 pane
// running an interactive bash, into which tests type commands and keys.
#ifndef SPW_TESTS_TMUX_H
#define SPW_TESTS_TMUX_H

#include <string>

class TmuxSession {
public:
    // Starts bash in cwd; term sets the pane's TERM (empty: tmux's default).
    explicit TmuxSession(const std::string &cwd, const std::string &term = "");
    ~TmuxSession();
    bool ok() const { return ok_; }
    // tmux key names ("Down", "Enter", "F1", "Escape") or literal text.
    void Keys(const std::string &keyNames);
    void Text(const std::string &literal);
    // Types a command line into bash and presses Enter.
    void Command(const std::string &line);
    // The pane's text; with escapes, its attributes as SGR sequences too.
    std::string Capture(bool escapes = false);
    // A format of the pane ("#{cursor_flag}"), as display-message prints it.
    std::string Query(const std::string &format);
    // Any other tmux command on this session's server.
    std::string Run(const std::string &args) { return tmux(args); }
    // Polls the pane until it shows text (up to timeoutMs); true when it did.
    bool WaitFor(const std::string &text, int timeoutMs = 10000);

    // Starts the program (SPW_BINARY) at the shell prompt, with env
    // assignments ("NAME=value ...") before it, and waits for the main menu;
    // when it ends the pane shows "EXIT:<code>".
    bool StartProgram(const std::string &env = "");
    // The same, then loads the sample database, which must be in the
    // session's directory, from the main menu.
    bool StartWithSample(const std::string &env = "");

private:
    std::string tmux(const std::string &args);
    std::string socket_;
    bool ok_ = false;
};

// Row y (1-based) of a captured screen.
std::string ScreenRow(const std::string &screen, int y);

#endif
