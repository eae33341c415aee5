#include "system/PrivateFolders.h"

#include "system/FileDescriptor.h"
#include "system/PathText.h"

#include <cstdlib>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char SubFolder[] = "/glyphory";

std::optional<std::string> AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return WithoutTrailingSlashes(value);
}

std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// Whoever may write to the folder holding a candidate may rename the candidate away and put
// one of their own in its place: only the user and root may.
bool HoldsSafely(const std::string& parent) {
    struct stat info {};
    return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           (info.st_uid == ::geteuid() || info.st_uid == 0) && (info.st_mode & 0022) == 0;
}

// Makes folder when it is missing and tells whether it is the user's alone, judged on the
// open folder itself so that a link swapped in cannot mislead the check.
bool MakeUserOnly(const std::string& folder) {
    if (!HoldsSafely(Parent(folder)))
        return false;
    const bool made = ::mkdir(folder.c_str(), 0700) == 0;
    const FileDescriptor fd(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid())
        return false;
    struct stat info {};
    // The umask may have taken rights from the owner of a folder just made.
    return (!made || ::fchmod(fd.Get(), 0700) == 0) && ::fstat(fd.Get(), &info) == 0 &&
           IsUserOnly(info);
}

// Whether a folder may be made inside the folder at path: one of the user's own or root's.
// Root running with another user's $HOME must not leave folders of its own in that home, where
// the user's programs could no longer write.
bool MayMakeIn(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_uid == ::geteuid() || info.st_uid == 0);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The base-directory rules let a program make a missing state or cache folder, mode 0700 (set
// outright, past the umask), but only below base, a folder that exists: the home, or the
// folder holding the one a variable names. A home that does not exist (root's may be
// /nonexistent) gets nothing made in its place. An existing folder on the way is left as it
// is.
void MakeMissingParents(const std::string& folder, const std::string& base) {
    if (!IsFolder(base) || !folder.starts_with(base))
        return;
    for (std::size_t slash = base.size() + (base == "/" ? 0 : 1);
         (slash = folder.find('/', slash)) != std::string::npos; ++slash) {
        const std::string parent = folder.substr(0, slash);
        if (::access(parent.c_str(), F_OK) == 0)
            continue;
        if (!MayMakeIn(Parent(parent)) || ::mkdir(parent.c_str(), 0700) != 0)
            return;
        ::fchmodat(AT_FDCWD, parent.c_str(), 0700, AT_SYMLINK_NOFOLLOW);
    }
}

struct Candidate {
    std::string folder;
    std::optional<std::string> base; // below which missing folders are made; none when none
};

// The folder a variable names, with the folder holding it as the base.
Candidate InVariable(const std::string& value) {
    return {value + SubFolder, Parent(value)};
}

std::vector<Candidate> InstanceCandidates() {
    std::vector<Candidate> candidates;
    const auto runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
    if (runtime && IsUserOnlyFolder(*runtime))
        candidates.push_back({*runtime + SubFolder, std::nullopt});
    if (const auto state = AbsoluteVariable("XDG_STATE_HOME"))
        candidates.push_back(InVariable(*state));
    else if (const auto home = AbsoluteVariable("HOME"))
        candidates.push_back({*home + "/.local/state" + SubFolder, *home});
    return candidates;
}

std::string FirstSafe(const std::vector<Candidate>& candidates) {
    for (const Candidate& candidate : candidates) {
        if (candidate.base)
            MakeMissingParents(candidate.folder, *candidate.base);
        if (MakeUserOnly(candidate.folder))
            return candidate.folder;
    }
    return {};
}

} // namespace

bool IsUserOnly(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

bool IsUserOnlyFolder(const std::string& folder) {
    const std::string path = WithoutTrailingSlashes(folder);
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && IsUserOnly(info);
}

std::string InstanceFolder() {
    return FirstSafe(InstanceCandidates());
}

std::string CacheFolder() {
    if (const auto cache = AbsoluteVariable("XDG_CACHE_HOME"))
        return FirstSafe({InVariable(*cache)});
    if (const auto home = AbsoluteVariable("HOME"))
        return FirstSafe({{*home + "/.cache" + SubFolder, *home}});
    return {};
}
