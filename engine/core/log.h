#pragma once
// The engine log: levelled lines to stderr, plus an optional capture for tests and tools.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace nr {

enum class LogLevel
{
    Debug,
    Info,
    Warning,
    Error
};

namespace log {

using Sink = std::function<void(LogLevel, std::string_view)>;

// Lines below the threshold are dropped before formatting.
void SetLevel(LogLevel level);
LogLevel Level();
// Replaces the extra sink (tests capture lines with it); stderr output stays unless muted.
void SetSink(Sink sink);
void SetStderr(bool enabled);
void Write(LogLevel level, std::string_view message);

template <class... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args)
{
    if (Level() <= LogLevel::Debug)
        Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args)
{
    if (Level() <= LogLevel::Info)
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args)
{
    if (Level() <= LogLevel::Warning)
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args)
{
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace log
}  // namespace nr
