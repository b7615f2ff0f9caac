// Logging: named channels with numeric thresholds. A message passes when its
// level is at most its channel's threshold; it is then widened to UTF-16,
// stamped with the UTC time and handed as one line to g_logSink. The module
// installs no sink, so its messages end at the filter or the sink test.
#ifndef ZIVRA_LOG_LOG_H_
#define ZIVRA_LOG_LOG_H_

#include <stdarg.h>
#include <stdint.h>

#include "base/array.h"
#include "base/string.h"
#include "port/format.h"

namespace zivra {

class LogChannel {
 public:
  // Registers the channel; a null name gives the empty name.
  LogChannel(const char* name, int32_t threshold);

  int32_t threshold;
  int32_t id;  // the number of channels registered before this one
  String name;

 private:
  LogChannel(const LogChannel&);
  LogChannel& operator=(const LogChannel&);
};

class LogSink {
 public:
  // Not called by the logging subsystem.
  virtual void Flush();
  // Receives one record line, NUL-terminated, valid only during the call.
  virtual void Write(const WChar* line);

  // Builds the record line "YYYYMMDDhhmmss|name|message\r\n" (the name empty
  // for the default channel) and passes it to Write. The level is not
  // written.
  void WriteRecord(const LogChannel& channel, int32_t level,
                   const WChar* message);

 protected:
  ~LogSink() {}
};

// The registry of channels, created by the first channel and released when
// the library is unloaded.
extern Array<void*>* g_logChannels;
extern LogChannel g_defaultChannel;  // "default", threshold 2
extern LogSink* g_logSink;           // null: no sink installed

// Releases the registry and leaves g_logChannels null; a channel built
// afterwards makes a new one. The unloading of the library calls it.
void ReleaseLogChannels();

void LogMessage(const LogChannel& channel, int32_t level, const char* format,
                va_list args);
// LogMessage on the default channel at level 3.
void LogDefault(const char* format, ...);

}  // namespace zivra

#endif  // ZIVRA_LOG_LOG_H_
