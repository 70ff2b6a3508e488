#pragma once
// A failed check in a fuzz body: say what broke, then abort so that libFuzzer
// keeps the input.

#include <cstdio>
#include <cstdlib>

#define KELTUN_FUZZ_CHECK(cond, what)                                                    \
  do {                                                                                   \
    if (!(cond)) {                                                                       \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, __FILE__, __LINE__); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)
