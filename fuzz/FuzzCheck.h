// What a fuzz target promises beyond "no crash, no sanitizer report": a
// broken promise prints what was expected and aborts, which libFuzzer
// reports as a crash and keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: broken promise: %s (%s)\n", __FILE__, __LINE__, what, #condition);            \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
