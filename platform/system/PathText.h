// Paths as text, before the file system sees them.
#pragma once

#include <string>

// path without its trailing slashes; "/" stays. With one, the system would follow a symbolic
// link that names the folder itself, and a folder list would hold the same folder twice.
std::string WithoutTrailingSlashes(std::string path);
