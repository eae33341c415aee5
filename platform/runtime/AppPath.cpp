/*
 * Reads the /proc/self/exe link for the executable's path and derives its folder from it; a
 * failure gives empty text.
 */
#include "runtime/AppPath.h"

#include <filesystem>
#include <system_error>

std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

std::string ExecutableDir() {
    const std::filesystem::path exe = ExecutablePath();
    if (exe.empty())
        return {};
    std::string dir = exe.parent_path().string();
    // A root folder already ends in a slash and gets none added.
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}
