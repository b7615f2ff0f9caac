#include "port/fake_code_pages.h"

namespace zivra {

bool FakeCodePages::IsLeadByte(unsigned char byte) {
  if (lead_byte_ranges.empty()) return platform_->IsLeadByte(byte);
  for (const auto& range : lead_byte_ranges) {
    if (byte >= range.first && byte <= range.second) return true;
  }
  return false;
}

}  // namespace zivra
