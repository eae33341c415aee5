// The guard's folder: the session's runtime folder, else the user's state folder; the cache's
// folder in the user's cache folder; and never a folder that another user made, opened or
// points to, so that nobody else decides whether the program starts or what it reads back.
#include "system/PrivateFolders.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// Sets the variables the folders are chosen by for one test, and puts them back after it.
class Environment {
public:
    Environment() {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~Environment() {
        for (std::size_t i = 0; i < std::size(Names); ++i)
            Set(Names[i], saved_[i]);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    void Use(const std::optional<std::string>& runtime, const std::optional<std::string>& state,
             const std::optional<std::string>& home) {
        Set("XDG_RUNTIME_DIR", runtime);
        Set("XDG_STATE_HOME", state);
        Set("HOME", home);
    }
    void UseCache(const std::optional<std::string>& cache, const std::optional<std::string>& home) {
        Set("XDG_CACHE_HOME", cache);
        Set("HOME", home);
    }

private:
    static constexpr const char* Names[] = {"XDG_RUNTIME_DIR", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                                            "HOME"};
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST(InstanceFolder, IsTheFirstSafeCandidateMadeForTheUserAlone) {
    const TempDir dir;
    const std::string runtime = dir.Path() + "/runtime";
    const std::string open = dir.Path() + "/open";
    const std::string state = dir.Path() + "/state";
    const std::string home = dir.Path() + "/home";
    const std::string shared = dir.Path() + "/shared";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0); // as /tmp

    const mode_t umask = ::umask(0277);
    Environment environment;
    const struct {
        std::optional<std::string> runtime, state, home;
        std::string folder;
    } cases[] = {
        {runtime, state, home, runtime + "/glyphory"},
        {runtime + "/", std::nullopt, home, runtime + "/glyphory"},
        {open, state, home, state + "/glyphory"},       // a runtime folder open to all
        {"relative", state, home, state + "/glyphory"}, // not an absolute path
        {std::nullopt, std::nullopt, home, home + "/.local/state/glyphory"},
        {std::nullopt, "relative", home, home + "/.local/state/glyphory"},
        {std::nullopt, shared, home, ""}, // others may swap it
        {std::nullopt, std::nullopt, std::nullopt, ""},
        {std::nullopt, std::nullopt, "relative", ""},
        {std::nullopt, std::nullopt, home + "/missing", ""}, // a home that does not exist
        {std::nullopt, home + "/missing/state", home, ""},
    };
    for (const auto& c : cases) {
        environment.Use(c.runtime, c.state, c.home);
        EXPECT_EQ(InstanceFolder(), c.folder)
            << c.runtime.value_or("(unset)") << " " << c.state.value_or("(unset)");
        if (!c.folder.empty()) {
            EXPECT_EQ(ModeOf(c.folder), S_IFDIR | 0700) << c.folder;
        }
    }
    ::umask(umask);
    EXPECT_EQ(ModeOf(home + "/missing"), 0u);
    EXPECT_EQ(ModeOf(home + "/.local"), S_IFDIR | 0700);
    EXPECT_EQ(ModeOf(home + "/.local/state"), S_IFDIR | 0700);
}

TEST(CacheFolder, IsTheUsersCacheFolderMadeForTheUserAlone) {
    const TempDir dir;
    const std::string cache = dir.Path() + "/cache";
    const std::string home = dir.Path() + "/home";
    const std::string shared = dir.Path() + "/shared";
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);

    Environment environment;
    const struct {
        std::optional<std::string> cache, home;
        std::string folder;
    } cases[] = {
        {cache, home, cache + "/glyphory"},
        {cache + "//", home, cache + "/glyphory"},
        {"relative", home, home + "/.cache/glyphory"},
        {std::nullopt, home, home + "/.cache/glyphory"},
        {shared, home, ""}, // others may swap it
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, home + "/missing", ""}, // a home that does not exist
        {home + "/missing/cache", home, ""},
    };
    for (const auto& c : cases) {
        environment.UseCache(c.cache, c.home);
        EXPECT_EQ(CacheFolder(), c.folder) << c.cache.value_or("(unset)");
        if (!c.folder.empty()) {
            EXPECT_EQ(ModeOf(c.folder), S_IFDIR | 0700) << c.folder;
        }
    }
    EXPECT_EQ(ModeOf(home + "/missing"), 0u);
}

// Root with another user's $HOME (sudo may keep it) makes no folder of its own in that home:
// the user's programs could no longer write to it.
TEST(PrivateFolders, MakeNothingInAnotherUsersHome) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's home takes root to make";
    const TempDir dir;
    const std::string home = dir.Path() + "/home";
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), Nobody, Nobody), 0);
    Environment environment;
    environment.Use(std::nullopt, std::nullopt, home);
    environment.UseCache(std::nullopt, home);
    EXPECT_EQ(InstanceFolder(), "");
    EXPECT_EQ(CacheFolder(), "");
    EXPECT_EQ(ModeOf(home + "/.local"), 0u);
    EXPECT_EQ(ModeOf(home + "/.cache"), 0u);
}

// How a folder made before the first start may be unsafe.
enum class Planted { OpenToOthers, ALink, OwnedByNobody };

class PrivateFolderPlanted : public testing::TestWithParam<Planted> {};

TEST_P(PrivateFolderPlanted, IsPassedOverAndLeftAlone) {
    const TempDir dir;
    const std::string state = dir.Path() + "/state";
    const std::string cache = dir.Path() + "/cache";
    const std::string elsewhere = dir.Path() + "/elsewhere";
    ASSERT_EQ(::mkdir(state.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(cache.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    if (GetParam() == Planted::OwnedByNobody && ::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user takes root to make";
    mode_t planted = 0;
    for (const std::string& folder : {state + "/glyphory", cache + "/glyphory"}) {
        switch (GetParam()) {
        case Planted::OpenToOthers:
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
            planted = S_IFDIR | 0777;
            break;
        case Planted::ALink:
            ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);
            planted = S_IFLNK | 0777;
            break;
        case Planted::OwnedByNobody:
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
            ASSERT_EQ(::chown(folder.c_str(), Nobody, Nobody), 0);
            planted = S_IFDIR | 0700;
            break;
        }
    }
    Environment environment;
    environment.Use(std::nullopt, state, dir.Path());
    environment.UseCache(cache, dir.Path());
    EXPECT_EQ(InstanceFolder(), "");
    EXPECT_EQ(CacheFolder(), "");
    EXPECT_EQ(ModeOf(state + "/glyphory"), planted);
    EXPECT_EQ(ModeOf(cache + "/glyphory"), planted);
}

INSTANTIATE_TEST_SUITE_P(All, PrivateFolderPlanted,
                         testing::Values(Planted::OpenToOthers, Planted::ALink,
                                         Planted::OwnedByNobody));

} // namespace
