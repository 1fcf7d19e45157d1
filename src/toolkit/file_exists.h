// Whether a file of that name can be opened for reading. Leaves the
// program-wide FileOpenMode at read only, whatever the answer.
#pragma once
#include <string_view>

bool FileExists(std::string_view name);
