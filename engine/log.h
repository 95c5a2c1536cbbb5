// The platform log: one line at a time, to standard error and to any attached sinks (tests and
// the automation runner capture lines through a sink).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
  public:
    using Sink = std::function<void(const std::string&)>;

    /// Writes one line.
    static void Write(std::string_view line);
    /// Writes an engine diagnostic (prefixed "[engine] ").
    static void Error(std::string_view line);

    /// Adds a sink; returns its id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Whether lines also go to standard error (on by default).
    static void SetEcho(bool echo);
    static bool Echoing();

  private:
    struct Entry {
        int id;
        Sink sink;
    };
    static std::vector<Entry>& Sinks();
    static bool& Echo();
};

/// Collects every log line while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view line) const;
    size_t Count(std::string_view line) const;
    void Clear() { lines_.clear(); }

  private:
    int id_;
    std::vector<std::string> lines_;
};

}  // namespace engine
