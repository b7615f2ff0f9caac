#include "storage/path_rules.h"

#include "gtest/gtest.h"

namespace zivra {
namespace {

TEST(PathRulesTest, DeviceNamesInAnyComponent) {
  struct Case {
    const char* path;
    bool device;
  } cases[] = {
      {"C:\\x\\CON\\f.dat", true},
      {"C:\\x\\con", true},
      {"C:/x/Con/f.dat", true},
      {"C:\\x\\aux.txt\\f.dat", true},  // with an extension
      {"C:\\x\\nul.tar.gz", true},
      {"C:\\x\\PRN.", true},  // trailing dots
      {"C:\\x\\prn...", true},
      {"C:\\x\\NUL  ", true},     // trailing spaces
      {"C:\\x\\nul .txt", true},  // spaces before the extension
      {"C:\\x\\COM1", true},
      {"C:\\x\\com9\\f.dat", true},
      {"C:\\x\\LPT1", true},
      {"C:\\x\\lpt9.log", true},
      {"C:\\x\\COM1:", true},  // before a colon
      {"CON", true},           // alone
      {"aux\\f.dat", true},    // the first of a relative path
      {"\\\\server\\share\\PRN\\f", true},
      {"\\\\.\\COM1", true},  // the device namespace names one too
      {"C:\\x\\f.dat", false},
      {"C:\\x\\COM0", false},  // only 1 to 9
      {"C:\\x\\LPT", false},
      {"C:\\x\\COM10", false},
      {"C:\\x\\CONSOLE\\f.dat", false},  // longer names are names
      {"C:\\x\\xcon", false},
      {"C:\\x\\ con", false},  // a leading space is part of it
      {"C:\\x\\co.n", false},
      {"C:\\x\\.con", false},
      {"C:\\x\\con_1", false},
      {"C:\\x\\f.con", false},  // an extension named so
      {"C:", false},
      {"", false},
      {"\\\\?\\C:\\x\\CON\\f.dat", false},  // taken literally
      {"\\\\?\\C:\\x\\aux", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesDevice(c.path), c.device) << c.path;
  }
}

// The last component only: a folder "Zivra Inc." is a real name, which
// Windows stores as "Zivra Inc".
TEST(PathRulesTest, NamesThatWindowsOpensAsAnother) {
  struct Case {
    const char* path;
    bool another;
  } cases[] = {
      {"C:\\w\\editions.dat.", true},
      {"C:\\w\\editions.dat ", true},
      {"C:\\w\\editions.dat. .", true},
      {"C:\\w\\editions.dat::$DATA", true},
      {"C:\\w\\editions.dat:s", true},
      {"C:/w/f:", true},
      {"editions.dat.", true},
      {"C:\\w\\editions.dat", false},
      {"C:\\Zivra Inc.\\editions.dat", false},
      {"C:\\w:x\\editions.dat", false},  // a folder's colon
      {"C:editions.dat", false},         // drive-relative
      {"C:\\w\\", false},                // no file name
      {"C:", false},
      {"", false},
      {"\\\\?\\C:\\w\\editions.dat.", false},  // taken literally
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesAnotherFile(c.path), c.another) << c.path;
  }
}

}  // namespace
}  // namespace zivra
