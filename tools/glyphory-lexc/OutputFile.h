// The file that -o names, opened before the word list is read so that a place that cannot be
// written fails at once, and filled when the lexicon is complete.
#pragma once

#include "system/FileDescriptor.h"
#include "system/FileReplacement.h"

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace glyphory::lexc {

/// What stands at the path decides how it is written:
/// - a symbolic link is followed (to its final target, which may not exist yet) and stays;
/// - a character device or a FIFO is written straight through, as a shell's '>' would;
/// - a regular file, or nothing, is replaced whole: the bytes go to a temporary file beside
///   it, which is synced and renamed over it, so that it holds either its old contents or all
///   of the new ones; an existing file's mode (and owner, where the user may set it) carry
///   over, a new file gets mode 0666 less the umask;
/// - anything else (a folder, a block device, a socket) is refused.
/// The temporary file never outlives the tool: it goes on failure, when the object is
/// destroyed, and when SIGHUP, SIGINT or SIGTERM ends the process (unless the signal was
/// ignored when the tool started). Messages name the fault; the caller adds the path.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Opens path for writing as above; on failure says why.
    std::optional<std::string> Open(const std::string& path);

    /// Writes all of bytes and puts them in place; on failure says why, and a replaced file
    /// keeps its old contents.
    std::optional<std::string> Commit(std::string_view bytes);

private:
    // What a replaced file hands on to its successor.
    struct Heritage {
        mode_t mode;
        uid_t owner;
        gid_t group;
    };

    std::optional<std::string> OpenStraightThrough(const std::string& target);
    std::optional<std::string> OpenTemporary(const std::optional<Heritage>& heritage);

    FileDescriptor straightThrough_; // a device or FIFO written as it stands
    TFileReplacement replacement_;   // otherwise
    std::string target_;             // where the bytes end up
    bool followedLink_ = false;
};

} // namespace glyphory::lexc
