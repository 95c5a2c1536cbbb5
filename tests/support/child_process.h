// A child process that reports to its parent through a pipe, for the tests that kill processes.
#pragma once

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

/// Forks a child that runs body with the write end of a pipe. Only the child holds that end, so
/// a child that dies early ends the parent's reads at once (end of file) instead of leaving them
/// waiting; a child that lives on without a word ends them at a deadline. The child never
/// returns into the test runner: it exits 0 when body returns and 3 when body throws. Whatever
/// happens in the parent, the destructor kills a child still running, reaps it and closes the
/// pipe.
class Child {
  public:
    static constexpr int kThrew = 3;

    explicit Child(const std::function<void(int writeFd)>& body) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ < 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (pid_ == 0) {
            close(fds[0]);
            try {
                body(fds[1]);
            } catch (...) {
                _exit(kThrew);
            }
            _exit(0);
        }
        close(fds[1]);
        readFd_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) KillAndReap();
        if (readFd_ >= 0) close(readFd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0 && readFd_ >= 0; }

    enum class Read { Byte, Ended, TimedOut };
    /// The child's next byte; Ended once it closed the pipe (it exited or was killed).
    Read Next(char& byte, std::chrono::milliseconds wait = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return Read::TimedOut;
            pollfd p{readFd_, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return Read::Ended;
            if (ready == 0) return Read::TimedOut;
            const ssize_t n = read(readFd_, &byte, 1);
            if (n < 0 && errno == EINTR) continue;
            return n == 1 ? Read::Byte : Read::Ended;
        }
    }

    /// Kills the child if it still runs and waits for it; how it ended, for messages.
    std::string KillAndReap() {
        if (pid_ <= 0) return "never started";
        if (!reaped_) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
            }
            reaped_ = true;
        }
        return Ending();
    }
    /// Whether the kill ended it (not an exit or another signal before it).
    bool Killed() const { return reaped_ && WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL; }
    std::string Ending() const {
        if (!reaped_) return "still running";
        if (WIFEXITED(status_)) return "exit " + std::to_string(WEXITSTATUS(status_));
        return "signal " + std::to_string(WTERMSIG(status_));
    }

  private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    int status_ = 0;
    bool reaped_ = false;
};

}  // namespace testsupport
