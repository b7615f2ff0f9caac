// A function that code the compiler does not see calls: the installer's
// commands, the loader's entry point, and what the separately compiled
// kernels call back. The DLL's own sources are compiled as one unit that
// takes itself for the whole program, so that the compiler may drop and
// inline across files; a function marked here keeps its symbol there.
#ifndef ZIVRA_PORT_VISIBLE_H_
#define ZIVRA_PORT_VISIBLE_H_

#if defined(__GNUC__) && !defined(__clang__)
#define ZIVRA_VISIBLE __attribute__((externally_visible))
#else
#define ZIVRA_VISIBLE
#endif

#endif  // ZIVRA_PORT_VISIBLE_H_
