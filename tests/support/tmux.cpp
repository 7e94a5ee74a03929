/*
 * Types into and reads from a bash that runs in its own tmux server, with one tmux command through
 * Shell for each action. Input goes in with send-keys and the screen comes back with capture-pane;
 * since the program runs on its own time, WaitFor polls the captured text between the two.
 */
#include "support/tmux.h"

#include "support/run.h"

#include <chrono>
#include <sstream>
#include <thread>
#include <unistd.h>

static int sessionSeq = 0;

// Makes s one shell word: it's becomes 'it'\''s'.
static std::string Quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

std::string TmuxSession::tmux(const std::string &args)
{
    return Shell("tmux -f /dev/null -L " + socket_ + " " + args + " 2>/dev/null");
}

TmuxSession::TmuxSession(const std::string &cwd, const std::string &term)
{
    // The process id separates test programs running at once, the counter the sessions within one
    // of them.
    socket_ = "spwtest-" + std::to_string(getpid()) + "-" + std::to_string(sessionSeq++);
    std::string env = term.empty() ? "" : "TERM=" + term + " ";
    int rc = 0;
    // Quoted twice because two shells read it: the outer quotes are for the one Shell starts, the
    // inner ones around cwd for the one tmux starts.
    Shell("tmux -f /dev/null -L " + socket_ + " new-session -d -x 80 -y 25 -s main " +
              Quote("cd " + Quote(cwd) + " && " + env + "exec bash --norc --noprofile -i") + " 2>&1",
          &rc);
    ok_ = rc == 0;
    if (ok_) {
        tmux("set-option -g status off");
        Command("PS1='$ '");
        WaitFor("$ ");
    }
}

TmuxSession::~TmuxSession() { tmux("kill-server"); }

void TmuxSession::Keys(const std::string &keyNames) { tmux("send-keys -t main " + keyNames); }

// With -l tmux types "Enter" as five letters instead of pressing the key.
void TmuxSession::Text(const std::string &literal) { tmux("send-keys -t main -l " + Quote(literal)); }

void TmuxSession::Command(const std::string &line)
{
    Text(line);
    Keys("Enter");
}

std::string TmuxSession::Capture(bool escapes)
{
    return tmux(std::string("capture-pane -t main -p") + (escapes ? " -e" : ""));
}

std::string TmuxSession::Query(const std::string &format)
{
    std::string out = tmux("display-message -p -t main " + Quote(format));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

bool TmuxSession::WaitFor(const std::string &text, int timeoutMs)
{
    // Only the sleeps are counted, so the real wait is longer by the time of the captures. A
    // timeout of 0 still looks once.
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        if (Capture().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool TmuxSession::StartProgram(const std::string &env)
{
    // The typed line shows "EXIT:$?" on the pane, so a search for "EXIT:0" finds only the real
    // ending.
    Command((env.empty() ? "" : env + " ") + std::string(SPW_BINARY) + "; echo EXIT:$?");
    return WaitFor("Load Sample Database");
}

bool TmuxSession::StartWithSample(const std::string &env)
{
    if (!StartProgram(env)) return false;
    Keys("o");
    // The menu comes back once the file is loaded.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return WaitFor("Load Sample Database");
}

std::string ScreenRow(const std::string &screen, int y)
{
    std::istringstream in(screen);
    std::string line;
    for (int i = 0; i < y && std::getline(in, line); i++) {
    }
    return line;
}
