#include "title/sine_table.h"

#include <cmath>

#include "platform/runtime.h"

namespace {

constexpr uint32_t kTableBytes = kSineEntries * sizeof(double);
// 2262 entries are 36 periods of the sine (36 x 62.8319 = 2261.946), so
// idx and idx - 2262 look up the same phase to within 0.0054 radians: the
// ripple keeps moving smoothly when its index runs past the table.
constexpr int32_t kWholePeriods = 2262;

double* SineTable = nullptr;

}  // namespace

void AllocSineTable() {
  SineTable = static_cast<double*>(platform::HeapAllocate(kTableBytes));
  double x = 0;
  for (int32_t k = 0; k < kSineEntries; ++k) {
    SineTable[k] = std::sin(x);
    x += 0.1;
  }
}

void FreeSineTable() {
  platform::HeapRelease(SineTable, kTableBytes);
  SineTable = nullptr;
}

double SineEntry(int32_t idx) {
  if (idx > kSineEntries) idx -= ((idx - kSineEntries + kWholePeriods - 1) / kWholePeriods) * kWholePeriods;
  if (idx < 1) idx = 1;  // the ripple's indexes start at 27; never below the table
  return SineTable[idx - 1];
}
