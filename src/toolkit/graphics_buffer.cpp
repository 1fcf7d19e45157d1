/*
 * Manages one heap buffer and fills, plots and copies through plain Surface pointers, so the same
 * routines work on the buffer and on the screen. AllocBuffer must come before any use of
 * GraphicsBuffer, and FreeBuffer nulls it again.
 */
#include "toolkit/graphics_buffer.h"

#include <cstring>

#include "platform/bios.h"
#include "platform/runtime.h"

Surface GraphicsBuffer = nullptr;

namespace {
constexpr uint32_t kWords = kSurfaceBytes / 2;
}

Surface Screen() { return platform::GraphicsFrameBuffer(); }

void AllocBuffer() { GraphicsBuffer = static_cast<Surface>(platform::HeapAllocate(kSurfaceBytes)); }

void FreeBuffer() {
  platform::HeapRelease(GraphicsBuffer, kSurfaceBytes);
  GraphicsBuffer = nullptr;
}

void FillBuffer(Surface surface, uint8_t value) {
  // The value sits in both halves, so byte order does not matter: 0x07 gives 0x0707.
  const uint16_t word = static_cast<uint16_t>(value << 8 | value);
  for (uint32_t i = 0; i < kWords; ++i) std::memcpy(surface + 2 * i, &word, 2);
}

void PutPixel(uint16_t x, uint16_t y, uint8_t colour, Surface surface) {
  // The sum is made in 32 bits: (319, 199) gives 319 + 63680 = 63999, the last byte.
  surface[static_cast<uint32_t>(x) + kSurfaceWidth * static_cast<uint32_t>(y)] = colour;
}

void PokeByte(uint16_t offset, uint8_t value, Surface surface) { surface[offset] = value; }

void CopyScreen(const uint8_t* source, Surface destination) {
  for (uint32_t i = 0; i < kWords; ++i) std::memcpy(destination + 2 * i, source + 2 * i, 2);
}
