/*
 * Takes digits from the low end and puts each in front: 220h becomes "220".
 */
#include "main/hex_text.h"

std::string HexText(uint16_t value, uint8_t digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < digits; ++i) {
    text.insert(text.begin(), kDigits[value & 0x0F]);
    value = static_cast<uint16_t>(value >> 4);
  }
  return text;
}
