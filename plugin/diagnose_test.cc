#include <filesystem>
#include <functional>
#include <string>

#include "plugin/command_fixture.h"
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zivra {
namespace {

class DiagnoseTest : public CommandFixture {
 protected:
  std::string Content() {
    return std::filesystem::is_regular_file(PathOf("list.dat"))
               ? folder_.Read("list.dat")
               : "";
  }
  // The line Diagnose pushes for name in the test folder and text; it must
  // change nothing on disk and leave the error flag clear.
  std::string Line(const std::string& path, const std::string& text,
                   int string_size = kStringSize) {
    std::vector<std::string> before = folder_.List();
    std::string content = Content();
    std::vector<std::string> pushed = Run(Diagnose, {path, text}, string_size);
    EXPECT_EQ(folder_.List(), before) << path;
    EXPECT_EQ(Content(), content) << path;
    EXPECT_FALSE(error_) << path;
    EXPECT_EQ(env_.locks_held, 0) << path;
    Clear();
    return pushed.size() == 1
               ? pushed[0]
               : "(" + std::to_string(pushed.size()) + " entries)";
  }
};

// One cause each, set up on a fresh folder, with the line it gives.
TEST_F(DiagnoseTest, EachCauseGivesItsWordAndNamesThePath) {
  const std::string list = PathOf("list.dat");
  // A folder's text is the one the walk would request: backslashes.
  std::string plain_folder = PathOf("plain") + "\\";
  for (char& ch : plain_folder) ch = ch == '/' ? '\\' : ch;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string path, text, line;
  };
  auto none = [] {};
  auto a_list = [this] { Write(PathOf("list.dat"), "Pro"); };
  const Case cases[] = {
      {"a missing file", none, list, "Pro", ""},
      {"a list", a_list, list, "Studio", ""},
      {"an entry already there", a_list, list, "Pro", ""},
      {"no PATH", none, "", "Pro", "empty: PATH is empty"},
      {"no TEXT", a_list, list, "",
       "empty: the TEXT for " + list + " is empty"},
      {"a space", a_list, list, "Zivra Studio",
       "whitespace: the TEXT for " + list +
           " holds a space, tab, CR or LF: entries are separated by spaces"},
      {"a tab", a_list, list, "Pro\tMax",
       "whitespace: the TEXT for " + list +
           " holds a space, tab, CR or LF: entries are separated by spaces"},
      {"a control byte", a_list, list, "Pro\x01",
       "notext: the TEXT for " + list +
           " holds a byte that is no text in the ANSI code page"},
      {"a device", none, PathOf("CON/list.dat"), "Pro",
       "device: " + PathOf("CON/list.dat") + " names a DOS device"},
      {"a trailing dot", none, list + ".", "Pro",
       "othername: " + list +
           ". ends in a dot or a space or holds a colon: "
           "Windows opens another file for it"},
      {"a stream", none, list + ":s", "Pro",
       "othername: " + list +
           ":s ends in a dot or a space or holds a colon: "
           "Windows opens another file for it"},
      {"a name too long", none, PathOf(std::string(249, 'n')), "Pro",
       "namelong: the name of " + PathOf(std::string(249, 'n')) +
           " is too long for the copies a write makes beside it"},
      {"a file in a folder's place", [this] { folder_.Put("plain", "x"); },
       PathOf("plain/sub/list.dat"), "Pro",
       "nofolder: the folder " + plain_folder + " cannot be made"},
      {"a folder", [this] { folder_.Put("list.dat/f", ""); }, list, "Pro",
       "folder: " + list + " is a folder"},
      {"read-only",
       [this] {
         Write(PathOf("list.dat"), "Pro");
         env_.look_failure = kFailReadOnly;
       },
       list, "Max", "readonly: " + list + " is read-only"},
      {"held open",
       [this] {
         Write(PathOf("list.dat"), "Pro");
         env_.look_failure = kFailInUse;
       },
       list, "Max", "inuse: " + list + " is held open by another program"},
      {"denied",
       [this] {
         Write(PathOf("list.dat"), "Pro");
         env_.look_failure = kFailDenied;
       },
       list, "Max", "denied: access to " + list + " is denied"},
      {"locked",
       [this] {
         Write(PathOf("list.dat"), "Pro");
         env_.lock_times_out = true;
       },
       list, "Max", "locked: another installer is working on " + list},
      {"locked while missing", [this] { env_.lock_times_out = true; }, list,
       "Max", "locked: another installer is working on " + list},
      {"another spelling's list",
       [this] {
         // Long enough that the other keystream reads as text, under any
         // code page the tests run in, only by a chance far below one in a
         // million.
         std::string list;
         for (int i = 0; i < 4; ++i) list += " Pro Studio Max Home Ultimate";
         folder_.Put("list.dat",
                     ScrambledFolder::Scrambled("C:\\other\\list.dat", list));
       },
       list, "Max",
       "garbled: the content of " + list +
           " is no text under this path text: most likely the file of "
           "another spelling of the path"},
      {"a full disk",
       [this] {
         Write(PathOf("list.dat"), "Pro");
         env_.free_bytes = 10;
       },
       list, "Professional", "diskfull: too little free space for " + list},
      {"room enough",
       [this] {
         Write(PathOf("list.dat"), "Pro");
         env_.free_bytes = 10;
       },
       list, "Max", ""},
      {"a copy beside a missing file stays",
       [this] {
         folder_.Put("list.dat.zvrnew",
                     ScrambledFolder::Scrambled(PathOf("list.dat"), "Pro"));
       },
       list, "Max", ""},
      {"a PATH too long", none, std::string(1024, 'p'), "Pro",
       "toolong: PATH is longer than 1023 bytes"},
      {"a TEXT too long", none, list, std::string(4096, 't'),
       "toolong: the TEXT for " + list + " is longer than 4095 bytes"},
  };
  for (const Case& c : cases) {
    folder_.Empty();
    env_.look_failure = kNoFailure;
    env_.lock_times_out = false;
    env_.free_bytes = -2;
    c.arrange();
    EXPECT_EQ(Line(c.path, c.text), c.line) << c.what;
  }
}

#ifndef _WIN32
TEST_F(DiagnoseTest, APipeIsNoRegularFile) {
  ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0600), 0);
  EXPECT_EQ(Line(PathOf("pipe"), "Pro"),
            "notfile: " + PathOf("pipe") + " is not a regular file");
}
#endif

// A line longer than the installer's string is cut to fit, its word first.
TEST_F(DiagnoseTest, ALongLineIsCutToTheString) {
  std::string path = PathOf(std::string(200, 'f') + "/list.dat.");
  EXPECT_EQ(Line(path, "Pro", 40), ("othername: " + path).substr(0, 39));
}

// Missing arguments are empty ones; memory that runs out is the one failure.
TEST_F(DiagnoseTest, OnlyArgumentsThatCannotBeReadSetTheFlag) {
  EXPECT_EQ(Run(Diagnose, {}),
            std::vector<std::string>{"empty: PATH is empty"});
  EXPECT_FALSE(error_);
  Clear();
  env_.fail_malloc_from = 1;
  EXPECT_EQ(Run(Diagnose, {PathOf("list.dat"), "Pro"}),
            std::vector<std::string>{""});
  EXPECT_TRUE(error_);
}

}  // namespace
}  // namespace zivra
