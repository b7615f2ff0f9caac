// Floors made of the system's own calls alone, none of the commands' steps:
// what a durable save, and a save with the guarantees the commands give,
// cannot do without on this platform. The commands' budgets are ratios
// against them.
#ifndef ZIVRA_BENCH_BARE_H_
#define ZIVRA_BENCH_BARE_H_

#include <stddef.h>

#include <string>

namespace zivra {
namespace bench {

// A file's bytes read whole by its size, into a heap buffer with room
// bytes free behind them and nothing written first.
class BareRead {
 public:
  BareRead(const std::string& path, size_t room);
  ~BareRead();
  BareRead(const BareRead&) = delete;
  BareRead& operator=(const BareRead&) = delete;

  char* data = nullptr;
  size_t size = 0;
};

// Create a file beside path, write, flush it to the disk and move it over
// path, the move written through (natively: open, write, fsync, rename and
// an fsync of the folder).
void BareSave(const std::string& path, const char* bytes, size_t size);

// BareSave with what no guarantee of the commands can do without: the
// file's lock taken and released around it, a second rename (the partial
// copy to the complete one), and ReplaceFile in place of the move where the
// system has one.
void GuaranteeSave(const std::string& path, const char* bytes, size_t size);

}  // namespace bench
}  // namespace zivra

#endif  // ZIVRA_BENCH_BARE_H_
