#pragma once
#include <cstdint>
#include <string>

// The lowest `digits` hexadecimal digits of value, upper case, leading zeros.
std::string HexText(uint16_t value, uint8_t digits);
