// Whole-file reads and writes on POSIX descriptors, reporting errno values
// so that the caller can word the message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace glyphory::lexc {

/// Appends everything left on `fd` to `out`. Returns 0 or an errno value.
int ReadAll(int fd, std::string& out);

/// Reads the whole file at `path` into `out`. Returns 0 or an errno value.
int ReadFile(const std::string& path, std::string& out);

/// Writes all of `bytes` to `fd`. Returns 0 or an errno value.
int WriteAll(int fd, std::string_view bytes);

/// Replaces the file at `path` with `bytes` through a temporary file beside
/// it, synced and renamed over `path`, so that `path` holds either its old
/// contents or all of the new ones. The new file gets mode 0666 less the
/// umask. On Failure the temporary file is removed, `path` is untouched, and
/// the result says what went wrong.
std::optional<std::string> ReplaceFile(const std::string& path, std::string_view bytes);

} // namespace glyphory::lexc
