#include "log/log.h"

#include <new>

#include "log/wide.h"
#include "port/calendar.h"
#include "port/env.h"

namespace zivra {

Array<void*>* g_logChannels;
LogSink* g_logSink;
// Built when the library is loaded, before any command runs.
LogChannel g_defaultChannel("default", 2);

LogChannel::LogChannel(const char* name, int32_t threshold)
    : threshold(threshold), id(0), name(name) {
  if (g_logChannels == nullptr) {
    void* block = g_env->Malloc(sizeof(Array<void*>));
    if (block != nullptr) g_logChannels = new (block) Array<void*>(1, 1);
  }
  if (g_logChannels != nullptr) {
    id = g_logChannels->Count();
    g_logChannels->Add(this);
  }
}

void ReleaseLogChannels() {
  if (g_logChannels == nullptr) return;
  g_logChannels->~Array();
  g_env->Free(g_logChannels);
  g_logChannels = nullptr;
}

namespace {

// Its destructor runs when the library is unloaded. Under the installer's
// default unloading every command loads the library anew, and a registry
// left behind each time would pile up in the process's heap.
struct LogChannelsRelease {
  ~LogChannelsRelease() { ReleaseLogChannels(); }
} g_logChannelsRelease;

}  // namespace

void LogSink::Flush() {}
void LogSink::Write(const WChar*) {}

void LogSink::WriteRecord(const LogChannel& channel, int32_t,
                          const WChar* message) {
  // A channel whose name could not be held would sign the line as another.
  if (!channel.name.Valid()) return;
  CalendarTime t;
  BreakDownUtc(g_env->Now(), &t);
  WideString name;
  if (channel.id != g_defaultChannel.id) NarrowToWide(name, channel.name.data);
  if (name.data == nullptr) return;  // no memory for the name
  WChar* line = FormatWide(ZIVRA_WIDE("%04i%02i%02i%02i%02i%02i|%s|%s\r\n"),
                           t.year, t.month, t.day, t.hour, t.minute, t.second,
                           name.data, message);
  if (line == nullptr) return;
  Write(line);
  g_env->Free(line);
}

void LogMessage(const LogChannel& channel, int32_t level, const char* format,
                va_list args) {
  // The filter comes first: a dropped message costs one comparison.
  if (level > channel.threshold) return;
  if (g_logSink == nullptr) return;
  va_list measure;
  va_copy(measure, args);
  int n = FormatLength(format, measure);
  va_end(measure);
  if (n < 0) return;
  char* text = static_cast<char*>(g_env->Malloc(static_cast<size_t>(n) + 1));
  if (text == nullptr) return;
  text[0] = '\0';
  FormatInto(text, static_cast<size_t>(n) + 1, format, args);
  WideString message;
  NarrowToWide(message, text);  // a lossy widening still passes
  g_env->Free(text);
  if (message.data != nullptr) {
    g_logSink->WriteRecord(channel, level, message.data);
  }
}

void LogDefault(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogMessage(g_defaultChannel, 3, format, args);
  va_end(args);
}

}  // namespace zivra
