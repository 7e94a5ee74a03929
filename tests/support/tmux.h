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
    // Polls the pane until it shows text (up to timeoutMs); true when it did.
    bool WaitFor(const std::string &text, int timeoutMs = 10000);

private:
    std::string tmux(const std::string &args);
    std::string socket_;
    bool ok_ = false;
};

#endif
