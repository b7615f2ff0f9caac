// A bounded copy of a NUL-terminated text of bytes or UTF-16 units.
#ifndef ZIVRA_BASE_TEXT_COPY_H_
#define ZIVRA_BASE_TEXT_COPY_H_

namespace zivra {

// Copies at most capacity - 1 units of from and always ends with a NUL;
// a capacity of 0 or less writes nothing.
template <typename Unit>
void CopyTextBounded(Unit* to, const Unit* from, int capacity) {
  if (capacity <= 0) return;
  int i = 0;
  for (; i < capacity - 1 && from[i] != 0; ++i) to[i] = from[i];
  to[i] = 0;
}

}  // namespace zivra

#endif  // ZIVRA_BASE_TEXT_COPY_H_
