#include "log/log.h"

#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log/capture_sink.h"
#include "log/wide.h"
#include "port/failing_allocations.h"
#include "port/fake_env.h"

namespace zivra {
namespace {

const int64_t kNewYear2008 = 1199145605;  // 2008-01-01 00:00:05 UTC

void Log(const LogChannel& channel, int32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogMessage(channel, level, format, args);
  va_end(args);
}

class LogTest : public ::testing::Test {
 protected:
  LogTest() {
    env_.fixed_clock = true;
    env_.now = kNewYear2008;
  }
  FakeEnv env_;
};

TEST_F(LogTest, DefaultChannelIsFirstAndFilters) {
  EXPECT_EQ(g_defaultChannel.id, 0);
  EXPECT_EQ(g_defaultChannel.threshold, 2);
  EXPECT_STREQ(g_defaultChannel.name.data, "default");
  ASSERT_NE(g_logChannels, nullptr);
  EXPECT_STREQ(g_logChannels->TypeName(), "void");
  EXPECT_EQ(g_logChannels->At(0), &g_defaultChannel);
}

TEST_F(LogTest, AboveThresholdNothingIsFormatted) {
  CaptureSink sink;
  LogDefault("dropped %s", "unformatted");
  Log(g_defaultChannel, 3, "dropped");
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(env_.peak_heap_bytes, 0u) << "nothing measured or allocated";
}

TEST_F(LogTest, PassingLevelsGiveOneLineEach) {
  {
    // No sink: passes the filter, writes nothing, fails nothing.
    Log(g_defaultChannel, 2, "no sink");
  }
  CaptureSink sink;
  for (int32_t level : {2, 0, -7}) Log(g_defaultChannel, level, "at %d", 5);
  ASSERT_EQ(sink.lines.size(), 3u);
  for (const std::string& line : sink.lines) {
    EXPECT_EQ(line, "20080101000005||at 5\r\n");
  }
}

TEST_F(LogTest, ChannelNamesAndIds) {
  CaptureSink sink;
  int32_t before = g_logChannels->Count();
  LogChannel tools("tools", 5);
  LogChannel again("tools", 5);
  LogChannel nameless(nullptr, 5);
  EXPECT_EQ(tools.id, before);
  EXPECT_EQ(again.id, before + 1);
  EXPECT_EQ(nameless.id, before + 2);
  EXPECT_EQ(nameless.name.length, 0);
  Log(tools, 4, "one");
  Log(again, 5, "two");
  Log(tools, 6, "dropped");
  EXPECT_EQ(sink.lines,
            (std::vector<std::string>{"20080101000005|tools|one\r\n",
                                      "20080101000005|tools|two\r\n"}));
}

// What the library's unloading does: the registry, its storage included,
// goes back to the heap, and the next channel makes a new one. The
// channels' own destructors release only their names.
TEST_F(LogTest, RegistryIsReleasedWhole) {
  Array<void*>* loaded = g_logChannels;  // the library's, put back below
  g_logChannels = nullptr;
  {
    LogChannel first("first", 1);
    LogChannel second("second", 1);  // grows the registry
    ASSERT_NE(g_logChannels, nullptr);
    EXPECT_EQ(g_logChannels->Count(), 2);
    EXPECT_EQ(g_logChannels->At(1), &second);
    ReleaseLogChannels();
    EXPECT_EQ(g_logChannels, nullptr);
    ReleaseLogChannels();  // nothing left to release
    LogChannel third("third", 1);
    EXPECT_EQ(third.id, 0);
    ASSERT_NE(g_logChannels, nullptr);
    EXPECT_EQ(g_logChannels->At(0), &third);
    ReleaseLogChannels();
  }
  EXPECT_EQ(env_.live_heap_bytes, 0u);
  g_logChannels = loaded;
}

TEST_F(LogTest, TimeStampIsUtcWhateverTheZone) {
  CaptureSink sink;
#ifdef _WIN32
  _putenv("TZ=EST5EDT");
  _tzset();
#else
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
#endif
  Log(g_defaultChannel, 1, "x");
  env_.now = 951782400 + 86399;  // 2000-02-29 23:59:59 UTC
  Log(g_defaultChannel, 1, "y");
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"20080101000005||x\r\n",
                                                  "20000229235959||y\r\n"}));
}

TEST_F(LogTest, MessagesPassWholeAndUnescaped) {
  CaptureSink sink;
  std::string big(20000, 'm');
  Log(g_defaultChannel, 2, "%s|end", big.c_str());
  Log(g_defaultChannel, 2, "a|b\r\nc");
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[0], "20080101000005||" + big + "|end\r\n");
  EXPECT_EQ(sink.lines[1], "20080101000005||a|b\r\nc\r\n");
  EXPECT_EQ(sink.raw[1].back(), u'\n');
}

TEST_F(LogTest, MessageBytesAreWidened) {
  CaptureSink sink;
  Log(g_defaultChannel, 2, "\xE4-\xE9");
  ASSERT_EQ(sink.raw.size(), 1u);
  const std::basic_string<WChar>& line = sink.raw[0];
  EXPECT_EQ(line.substr(16, 3), (std::basic_string<WChar>{0xE4, '-', '?'}));
  EXPECT_EQ(env_.live_heap_bytes, 0u) << "every buffer released";
}

TEST(NarrowToWideTest, Table) {
  struct Case {
    unsigned char byte;
    WChar unit;
  } cases[] = {
      {0x01, 0x01}, {'A', 'A'},   {0x7F, 0x7F}, {0xC4, 0xC4}, {0xD6, 0xD6},
      {0xDC, 0xDC}, {0xDF, 0xDF}, {0xE4, 0xE4}, {0xF6, 0xF6}, {0xFC, 0xFC},
      {0x80, '?'},  {0xE9, '?'},  {0xFF, '?'},  {0xC5, '?'},
  };
  for (const Case& c : cases) {
    char text[2] = {static_cast<char>(c.byte), 0};
    WideString out;
    bool lossless = NarrowToWide(out, text);
    ASSERT_EQ(out.length, 1);
    EXPECT_EQ(out.data[0], c.unit) << static_cast<int>(c.byte);
    EXPECT_EQ(out.data[1], 0);
    EXPECT_EQ(lossless, c.unit != '?' || c.byte == '?');
  }
  WideString empty;
  EXPECT_TRUE(NarrowToWide(empty, ""));
  EXPECT_EQ(empty.length, 0);
}

TEST(FormatWideTest, MeasuresAndFormats) {
  FakeEnv env;
  const WChar name[] = {'n', 0xE4, 0};
  WChar* text = FormatWide(ZIVRA_WIDE("%04i|%02i|%s|%i"), 7, 123, name, -45);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::basic_string<WChar>(text),
            (std::basic_string<WChar>{'0', '0', '0', '7', '|', '1', '2', '3',
                                      '|', 'n', 0xE4, '|', '-', '4', '5'}));
  env.Free(text);
  EXPECT_EQ(env.live_heap_bytes, 0u);
}

// The narrow text, the wide message and channel name (each made, then
// filled) and the line: whichever allocation fails, the message arrives
// whole or not at all, without a crash or a leak.
TEST_F(LogTest, EachAllocationFailing) {
  CaptureSink sink;
  LogChannel channel("Setup", 5);
  const std::vector<std::string> whole = {"20080101000005|Setup|value 42\r\n"};
  int made = ForEachFailingAllocation(env_, [&](int k) {
    sink.lines.clear();
    env_.fail_malloc_at = k;
    Log(channel, 1, "value %d", 42);
    bool failed = Disarm(env_);
    if (!(sink.lines.empty() && failed)) {
      EXPECT_EQ(sink.lines, whole) << k;
    }
  });
  EXPECT_GE(made, 4);
}

TEST_F(LogTest, ChannelWhoseNameWasLostWritesNothing) {
  CaptureSink sink;
  env_.fail_malloc_at = 1;  // the name's buffer
  LogChannel channel("Setup", 5);
  EXPECT_FALSE(channel.name.Valid());
  Log(channel, 1, "unsigned");
  EXPECT_TRUE(sink.lines.empty());
}

}  // namespace
}  // namespace zivra
