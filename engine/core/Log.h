// The engine's log: spdlog behind a few free functions, plus a capture sink so tests can
// assert on the exact lines the game writes.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

namespace Log {

void Write(LogLevel level, std::string_view text);

// Adds a file sink next to the console one (the desktop game logs to its data dir).
bool AddFileSink(const std::string& path);
// Lowest level that reaches the console (tests and headless runs keep it quiet).
void SetConsoleLevel(LogLevel level);

inline void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warn(std::string_view text) { Write(LogLevel::Warn, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }

template <typename... A>
void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
template <typename... A>
void Warn(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warn, fmt::format(f, std::forward<A>(a)...)); }
template <typename... A>
void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }
template <typename... A>
void Debug(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...)); }

}  // namespace Log

// While alive, records every line written to the log (all levels). Captures nest.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_lines; }
    // Number of lines whose text contains `part` (at `level`, or at any level).
    int Count(std::string_view part) const;
    int Count(LogLevel level, std::string_view part) const;
    bool Contains(std::string_view part) const { return Count(part) > 0; }
    void Clear() { m_lines.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<Line> m_lines;
    LogCapture* m_outer = nullptr;
};

}  // namespace engine
