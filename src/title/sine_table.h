// The ripple's sines, computed once: entry k (1-3600) = sin(0.1 (k - 1)).
#pragma once
#include <cstdint>

inline constexpr int32_t kSineEntries = 3600;

// Takes the table from the heap (run-time error 203 when it cannot) and fills it.
void AllocSineTable();
void FreeSineTable();
// Entry idx for idx 1-3600. A larger idx continues the sine: it is taken
// back by whole numbers of periods into the table.
double SineEntry(int32_t idx);
