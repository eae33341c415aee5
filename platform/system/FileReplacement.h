// Replacing a file whole: the new bytes go to a temporary file beside it, which is synced and
// renamed over it, and then the folder is synced, so that the name holds either the old
// contents or all of the new ones, after a crash as well.
#pragma once

#include "system/Clock.h"
#include "system/FileDescriptor.h"
#include "system/FileState.h"

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// One replacement, begun (the temporary file made, mode 0600) and then committed; a
// replacement not committed removes its temporary file when it goes, and so does SIGHUP,
// SIGINT or SIGTERM ending the process meanwhile (unless the signal was ignored when the first
// replacement began). Only the replacement begun last is covered that way.
class TFileReplacement {
public:
    // The step of a commit that failed, for the caller's message.
    enum class TStep { Write, Sync, Close, Rename };
    struct TFailure {
        TStep step;
        int error; // errno value
    };

    TFileReplacement() = default;
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Makes the temporary file beside target. Gives 0 or mkostemp's errno value.
    int Begin(const std::string& target);

    // The temporary file, open for writing: its owner and mode may be set before the commit.
    int Fd() const noexcept { return file_.Get(); }
    const std::string& Temporary() const noexcept { return temporary_; }

    // Writes bytes into the temporary file and renames it over the target. With durable, the
    // bytes reach the disk before the name, and the name before the call returns; without,
    // the system writes them back when it likes. The state of the file put in place goes to
    // state when one is given. A failure before the rename (any step but Close) leaves the
    // target with its old contents; Close fails only after it, when the file could not be
    // closed (or looked at) once in place.
    std::optional<TFailure> Commit(std::string_view bytes, bool durable,
                                   TFileState* state = nullptr);

private:
    void RemoveTemporary() noexcept;

    FileDescriptor file_;
    std::string target_;
    std::string temporary_; // empty when there is none
};

// The whole replacement in one call: the state of the file put in place, or nothing when any
// step failed.
std::optional<TFileState> ReplaceFile(const std::string& path, std::string_view bytes,
                                      bool durable);

// The process that made the temporary file of a replacement named name (no folder); nothing
// when name is no such file's.
std::optional<pid_t> TemporaryFileMaker(std::string_view name);

// Whether the file at path, named name, is the temporary file of a replacement that nobody
// will finish: its maker has ended (killed, say, before it could remove it), or the file was
// last written more than an hour ago by clock, far longer than a replacement takes, when its
// maker's process number may have gone to another process since.
bool IsAbandonedTemporaryFile(const std::string& path, std::string_view name, const TClock& clock);
