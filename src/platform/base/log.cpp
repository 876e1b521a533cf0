/*
 * Hands each line to an installed sink or, past a level threshold, to stderr, with both settings
 * in function-local statics built on first use.
 */
#include "platform/base/log.h"

#include <cstdio>
#include <cstdlib>

namespace ps {
namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
LogLevel& Level() {
  // Read once, on the first use of the level; an empty value still counts as set.
  static LogLevel level = std::getenv("PAWSTRIKE_DEBUG") ? LogLevel::Debug : LogLevel::Info;
  return level;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log(LogLevel level, std::string_view text) {
  // A sink receives every level, as the threshold below applies to stderr alone.
  if (Sink()) {
    Sink()(level, text);
    return;
  }
  if (level < Level()) return;
  std::fprintf(stderr, "[pawstrike %s] %.*s\n", Prefix(level), static_cast<int>(text.size()),
               text.data());
}

LogSink SetLogSink(LogSink sink) {
  LogSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

void SetLogLevel(LogLevel level) { Level() = level; }
LogLevel GetLogLevel() { return Level(); }

}  // namespace ps
