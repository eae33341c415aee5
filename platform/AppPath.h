// Where the running program lies.
#pragma once

#include <string>

// The folder of the running executable, symbolic links resolved, with a trailing slash;
// the empty text when it cannot be told.
std::string ExecutableDir();
