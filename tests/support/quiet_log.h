// The log kept off the terminal for a scope, shared by every test binary.
#pragma once

#include "engine/log.h"

namespace testsupport {

/// Turns the log's echo to standard error off while it lives and gives back the echo it found,
/// however the scope ends: a failed assertion returns early, and a pair of calls by hand would
/// then leave the log silent for the rest of the binary.
class QuietLog {
  public:
    QuietLog() : was_(engine::Log::Echoing()) { engine::Log::SetEcho(false); }
    ~QuietLog() { engine::Log::SetEcho(was_); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

  private:
    bool was_;
};

}  // namespace testsupport
