// Keeps the pack loadable while a command rewrites it in place: the
// commands carry out the core's rewrite plans (core/directory_rewrite.h)
// on the open pack. A crash, a kill or a failed call at any point leaves a
// header naming either the old records or the complete new ones, and a new
// entry is named only once its data is durable.
#pragma once
#include <cstdint>

#include "core/directory_rewrite.h"

// Copies the records the file's header names to a temporary directory at
// max(file length, finalEnd) and points the header at it, both made durable.
// Does nothing when the header names another place than the in-memory
// dir_offset: a temporary directory holds it already. Every failure ends the
// program through the I/O check, the header unchanged or naming a complete
// copy.
void GuardDirectory(uint32_t finalEnd);
// Carries out each step of `plan` on the open pack; every failure ends the
// program through the I/O check.
void CarryOutRewrite(const core::RewritePlan& plan);
