// The types of the open pack's entries (the classification itself is
// core/entry_types.h, shared with jox-pak).
#pragma once
#include <cstdint>

#include "core/entry_types.h"

using core::ClassifyEntry;
using core::EntryType;
using core::kEntryTypeCount;
using core::TypeName;
using enum core::EntryType;

// Sets the type of every entry 1..count from its name.
void ClassifyEntries();
// Entries among 1..count of this type.
uint16_t CountOfType(uint8_t type);
