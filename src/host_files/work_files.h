// The named work files a new pack passes through beside its target
// (".jox-pak-PID-N"): the name a nameless file gets for the moment before
// it is renamed over the target, or the whole work file where the file
// system has no nameless ones.
//
// No kill leaves one that nothing removes: a work file is held locked by
// its writer for its whole life (the lock goes with the writer), and every
// run, before it first gives one a name in a directory, removes those of
// the pattern there that no live run holds. A kill therefore leaves at
// most one per directory, and the next run there removes it.
#pragma once
#include <string>
#include <string_view>

namespace host_files {

std::string WorkFileName(const std::string& directory, int n);
bool IsWorkFileName(std::string_view name);

// Removes the work files in `directory` that no live run holds. What
// cannot be removed now is left for a later run: the change at hand does
// not depend on it.
void RemoveStaleWorkFiles(const std::string& directory);

}  // namespace host_files
