// Reading the embedded vector tables in tests: tab-separated fields, one
// row a line, # starts a comment line.
#ifndef ZIVRA_SCRAMBLE_VECTOR_ROWS_H_
#define ZIVRA_SCRAMBLE_VECTOR_ROWS_H_

#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

namespace zivra {

inline std::vector<std::vector<std::string>> Rows(const char* table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) fields.push_back(cell);
    rows.push_back(fields);
  }
  return rows;
}

// "-" stands for no bytes.
inline std::string Unhex(const std::string& hex) {
  std::string bytes;
  if (hex == "-") return bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(
        static_cast<char>(strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
  }
  return bytes;
}

}  // namespace zivra

#endif  // ZIVRA_SCRAMBLE_VECTOR_ROWS_H_
