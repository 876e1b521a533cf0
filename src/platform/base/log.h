#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace ps {

enum class LogLevel { Debug, Info, Warning, Error };

// The debug log. Lines go to stderr; a test can capture them with a sink.
void Log(LogLevel level, std::string_view text);
inline void LogDebug(std::string_view t) { Log(LogLevel::Debug, t); }
inline void LogInfo(std::string_view t) { Log(LogLevel::Info, t); }
inline void LogWarning(std::string_view t) { Log(LogLevel::Warning, t); }
inline void LogError(std::string_view t) { Log(LogLevel::Error, t); }

using LogSink = std::function<void(LogLevel, std::string_view)>;
// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink SetLogSink(LogSink sink);
// Lines below this level are dropped (default: Info, or Debug with PAWSTRIKE_DEBUG set).
void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();

}  // namespace ps
