/*
 * Filters log lines against one process-wide threshold, then passes them to stderr and the
 * optional sink, each independently of the other.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace nr::log {

namespace {
LogLevel g_level = LogLevel::Info;
Sink g_sink;
bool g_stderr = true;

const char* LevelName(LogLevel level)
{
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void SetLevel(LogLevel level)
{
    g_level = level;
}
LogLevel Level()
{
    return g_level;
}
void SetSink(Sink sink)
{
    g_sink = std::move(sink);
}
void SetStderr(bool enabled)
{
    g_stderr = enabled;
}

void Write(LogLevel level, std::string_view message)
{
    // Checked here as well because Error and direct callers arrive without testing the level.
    if (level < g_level) return;
    // The precision bounds the print, since a string_view need not end in a zero byte.
    if (g_stderr)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                     message.data());
    if (g_sink) g_sink(level, message);
}

}  // namespace nr::log
