// TestFolder: a fresh, empty folder for one test, removed afterwards, with
// small helpers to put and read whole files. The native build's paths use
// slashes; Windows accepts them too.
#ifndef ZIVRA_PORT_TEST_FOLDER_H_
#define ZIVRA_PORT_TEST_FOLDER_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace zivra {

class TestFolder {
 public:
  TestFolder() {
    std::random_device seed;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    do {
      root_ = base / ("zivra-test-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(root_));
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The folder's own path, with a separator and name behind it when given.
  std::string Path(const std::string& name = "") const {
    std::string root = root_.generic_string();
    return name.empty() ? root : root + "/" + name;
  }

  // Removes everything below the root.
  void Empty() const {
    for (auto& entry : std::filesystem::directory_iterator(root_)) {
      std::filesystem::remove_all(entry.path());
    }
  }

  void Put(const std::string& name, const std::string& bytes) const {
    std::filesystem::path file = root_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  bool Exists(const std::string& name) const {
    return std::filesystem::exists(root_ / name);
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Every regular file below the root with its bytes, by relative generic
  // path; Restore empties the folder and puts them back.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : List()) {
      if (std::filesystem::is_regular_file(root_ / name)) {
        files[name] = Read(name);
      }
    }
    return files;
  }
  void Restore(const std::map<std::string, std::string>& files) const {
    Empty();
    for (const auto& file : files) Put(file.first, file.second);
  }

  // Every file and folder below the root, as relative generic paths.
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      names.push_back(
          std::filesystem::relative(entry.path(), root_).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace zivra

#endif  // ZIVRA_PORT_TEST_FOLDER_H_
