// A resolved path's folder and copies are cut from and added to its forms,
// not resolved again.
#include "port/file_path.h"

#include <string>

#include "gtest/gtest.h"
#include "port/env.h"

namespace zivra {
namespace {

TEST(FilePathTest, FolderOfTheText) {
  struct Case {
    const char* path;
    const char* folder;  // null: none
  } cases[] = {
      {"d/e/f.dat", "d/e/"},
      {"d\\e\\f.dat", "d\\e\\"},
      {"d\\e/f.dat", "d\\e/"},
      {"/f.dat", "/"},
      {"d/", "d/"},
      {"d//f.dat", "d//"},
      {"f.dat", nullptr},
      {"C:f.dat", nullptr},
  };
  for (const Case& c : cases) {
    FilePath file(c.path);
    char text[32];
    FilePath folder;
    ASSERT_EQ(folder.Folder(file, text, sizeof text), c.folder != nullptr)
        << c.path;
    if (c.folder == nullptr) continue;
    EXPECT_STREQ(folder.text(), c.folder) << c.path;
    // The platform's form is cut alike, where the platform has one.
    EXPECT_EQ(folder.wide() == nullptr, file.wide() == nullptr) << c.path;
  }
}

TEST(FilePathTest, FolderThatDoesNotFitIsRefused) {
  FilePath file("dd/f.dat");
  char text[4];
  FilePath folder;
  EXPECT_FALSE(folder.Folder(file, text, 3));
  EXPECT_EQ(folder.text(), nullptr);
  EXPECT_TRUE(folder.Folder(file, text, 4));
  EXPECT_STREQ(folder.text(), "dd/");
}

}  // namespace
}  // namespace zivra
