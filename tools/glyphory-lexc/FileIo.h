// Reads on POSIX descriptors, reporting errno values so that the caller can word the
// message. (Writing all of a text is runtime/Files.h's WriteAll.)
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace glyphory::lexc {

/// Hands what is left on `fd` to `take` a piece at a time, until the end or until `take`
/// returns false. Returns 0 or an errno value.
int ReadPieces(int fd, const std::function<bool(std::string_view)>& take);

/// ReadPieces on the file at `path`. Returns 0 or an errno value.
int ReadFilePieces(const std::string& path, const std::function<bool(std::string_view)>& take);

} // namespace glyphory::lexc
