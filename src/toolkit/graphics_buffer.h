// Mode-13h surfaces: the 64000-byte off-screen GraphicsBuffer and the screen
// (A000:0000). Pixel (x, y) is at offset x + 320 y. The operations never
// clip: callers keep offsets below 64000.
#pragma once
#include <cstdint>

using Surface = uint8_t*;

inline constexpr uint32_t kSurfaceBytes = 64000;
inline constexpr uint16_t kSurfaceWidth = 320;

// The one program-wide buffer; null while it is not allocated. The title
// screen owns it at start-up, the sound player after that (its timer
// interrupt releases it).
extern Surface GraphicsBuffer;

// The mode-13h frame buffer.
Surface Screen();

// Takes 64000 bytes from the heap; run-time error 203 when there are not
// that many. The content is undefined until a user clears it.
void AllocBuffer();
// Gives the 64000 bytes back; only while the buffer is allocated.
void FreeBuffer();

// All 64000 bytes to value, as 32000 words.
void FillBuffer(Surface surface, uint8_t value);
// Offset x + 320 y: a larger x runs on into the following rows.
void PutPixel(uint16_t x, uint16_t y, uint8_t colour, Surface surface);
void PokeByte(uint16_t offset, uint8_t value, Surface surface);
// All 64000 bytes, as 32000 words, first to last.
void CopyScreen(const uint8_t* source, Surface destination);
