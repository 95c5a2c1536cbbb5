#include "engine/log.h"

#include <algorithm>
#include <mutex>

#include "engine/platform.h"

namespace engine {

namespace {

// A line may come from another thread (the window builds the game's scene beside opening the
// display); a sink may write a line itself.
std::recursive_mutex& LogMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

std::vector<Log::Entry>& Log::Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}

bool& Log::Echo() {
    static bool echo = true;
    return echo;
}

void Log::Write(std::string_view line) {
    const std::lock_guard lock(LogMutex());
    const std::string text(line);
    if (Echo()) platform::ConsoleLine(text);
    // Copy so that a sink may add or remove sinks.
    const auto sinks = Sinks();
    for (const auto& e : sinks)
        e.sink(text);
}

void Log::Error(std::string_view line) {
    Write("[engine] " + std::string(line));
}

int Log::AddSink(Sink sink) {
    const std::lock_guard lock(LogMutex());
    static int next = 1;
    Sinks().push_back({next, std::move(sink)});
    return next++;
}

void Log::RemoveSink(int id) {
    const std::lock_guard lock(LogMutex());
    auto& s = Sinks();
    s.erase(std::remove_if(s.begin(), s.end(), [id](const Entry& e) { return e.id == id; }),
            s.end());
}

void Log::SetEcho(bool echo) {
    const std::lock_guard lock(LogMutex());
    Echo() = echo;
}

bool Log::Echoing() {
    const std::lock_guard lock(LogMutex());
    return Echo();
}

LogCapture::LogCapture()
    : id_(Log::AddSink([this](const std::string& l) { lines_.push_back(l); })) {}
LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

bool LogCapture::Contains(std::string_view line) const {
    return Count(line) > 0;
}

size_t LogCapture::Count(std::string_view line) const {
    return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace engine
