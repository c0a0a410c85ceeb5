// Log lines go to spdlog (console, optional file) and to the innermost live capture.
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace engine {
namespace {

// Sends each line to the innermost capture, when there is one, and then to one shared logger. The
// logger is built on first use with the console as its only sink, and AddFileSink appends files
// after it. Captures form a stack through m_outer: each puts itself on top and restores the one
// before, so they must end in reverse order of creation.
LogCapture* g_capture = nullptr;

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_level(spdlog::level::warn);
        auto l = std::make_shared<spdlog::logger>("deadyard", console);
        // The logger's own level is checked before its sinks, so it has to be as low as debug for
        // a file to receive lines the console drops.
        l->set_level(spdlog::level::debug);
        l->set_pattern("[%H:%M:%S.%e] [%l] %v");
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warn: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (g_capture) g_capture->m_lines.push_back({level, std::string(text)});
    // Passed as an argument, so braces in the text are not read as format fields.
    Logger().log(ToSpd(level), "{}", text);
}

bool Log::AddFileSink(const std::string& path) {
    try {
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        file->set_level(spdlog::level::debug);
        Logger().sinks().push_back(file);
        return true;
    } catch (const spdlog::spdlog_ex& e) {
        Write(LogLevel::Warn, fmt::format("Log file {} cannot be opened: {}", path, e.what()));
        return false;
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& sinks = Logger().sinks();
    // The console is the first sink, since files are only appended.
    if (!sinks.empty()) sinks.front()->set_level(ToSpd(level));
}

LogCapture::LogCapture() : m_outer(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = m_outer; }

int LogCapture::Count(std::string_view part) const {
    int n = 0;
    // An empty part matches every line.
    for (const Line& l : m_lines)
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

int LogCapture::Count(LogLevel level, std::string_view part) const {
    int n = 0;
    for (const Line& l : m_lines)
        if (l.level == level && l.text.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
