// A check that a reader given a FIFO nobody writes to returns instead of
// waiting in open() or read() for a writer.
#ifndef SPW_TESTS_FIFO_H
#define SPW_TESTS_FIFO_H

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <unistd.h>

// Runs fn on a thread; true when it returned within a second. A reader
// stuck on the FIFO is then freed by opening and closing its writing end
// until it returns, so a failing test ends instead of hanging.
inline bool ReturnsPromptly(const std::string &fifo, const std::function<void()> &fn)
{
    std::future<void> done = std::async(std::launch::async, fn);
    if (done.wait_for(std::chrono::seconds(1)) == std::future_status::ready) {
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    done.get();
    return false;
}

#endif
