// Where the running program lies.
#pragma once

#include <string>

// The full path of the running executable, symbolic links resolved; the empty text when it
// cannot be told.
std::string ExecutablePath();

// The folder of the running executable, symbolic links resolved, with a trailing slash;
// the empty text when it cannot be told.
std::string ExecutableDir();
