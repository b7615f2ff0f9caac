// LoadedCodePage: each code page's table, or model, loaded once in a test
// program and kept for every test of it that reads bytes under a code page.
// Test-only.
#ifndef ZIVRA_TOOLS_LOADED_CODE_PAGES_H_
#define ZIVRA_TOOLS_LOADED_CODE_PAGES_H_

#include <map>
#include <memory>

#include "tools/text_model.h"

namespace zivra {

// The loaded Table (a class with bool Load(int)) of code_page (0: ASCII),
// or null where it is not available.
template <typename Table = Characters>
const Table* LoadedCodePage(int code_page) {
  static std::map<int, std::unique_ptr<Table>> tables;
  auto found = tables.find(code_page);
  if (found == tables.end()) {
    std::unique_ptr<Table> table(new Table);
    if (!table->Load(code_page)) table.reset();
    found = tables.emplace(code_page, std::move(table)).first;
  }
  return found->second.get();
}

}  // namespace zivra

#endif  // ZIVRA_TOOLS_LOADED_CODE_PAGES_H_
