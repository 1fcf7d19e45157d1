// The toolkit's own failures go to "error.log" in the current directory,
// one line each, CR LF ended, behind two header lines.
#pragma once
#include <string_view>

void LogError(std::string_view message);
