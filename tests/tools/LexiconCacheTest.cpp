// glyphory-find's cache of decoded lexicons: a lexicon is read once and then mapped from its
// image, and a changed lexicon, a damaged image or a cache folder that cannot be used never
// changes what a run lists.
#include "LexiconCache.h"
#include "OpenWatch.h"
#include "RunTool.h"
#include "TempDir.h"
#include "system/Clock.h"
#include "zqLexicon.h"
#include "zqWordLists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A byte of an image's header past the end of the title: no search reads it, the checksum does.
constexpr std::size_t UnusedTitleByte = 72 + 1 + 200;

// How long after its last change a lexicon is taken as settled, and a little more.
constexpr std::int64_t SettlingNs = 2'200'000'000;

// A clock that stands where the test sets it.
class TSetClock final : public TClock {
public:
    explicit TSetClock(std::int64_t nowNs) : nowNs_(nowNs) {}
    std::int64_t NowNs() const override { return nowNs_; }

private:
    std::int64_t nowNs_;
};

class LexiconCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* saved = std::getenv("XDG_CACHE_HOME");
        savedCache = saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    }
    void TearDown() override {
        if (savedCache)
            ::setenv("XDG_CACHE_HOME", savedCache->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }

    static std::string Lexicon(const std::vector<std::string>& words) {
        return LexiconBytes(LetterCount(words), LexiconBody(words));
    }

    ToolRun Find(std::vector<std::string> args) {
        args.insert(args.begin(), {"--lexicon", lexicon});
        return RunTool(GLYPHORY_FIND_PATH, args);
    }

    // The saved images; the tool keeps one per lexicon file.
    std::vector<std::string> Images() const {
        std::vector<std::string> images;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(cache + "/glyphory", error))
            if (entry.path().extension() == ".img")
                images.push_back(entry.path());
        return images;
    }

    // What the seal beside an image holds while the image file is as the tool left it.
    static std::string SealOf(const std::string& image) {
        struct stat info {};
        ::stat(image.c_str(), &info);
        auto ns = [](const struct timespec& t) {
            return std::to_string(static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec);
        };
        return "glyphory-seal 1 " + std::to_string(info.st_ino) + " " +
               std::to_string(info.st_size) + " " + ns(info.st_mtim) + " " + ns(info.st_ctim) +
               "\n";
    }

    // Writes bytes over the file at path, in place: the same file, changed.
    static void Overwrite(const std::string& path, const std::string& bytes) {
        std::FILE* file = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr) << path;
        ASSERT_EQ(::ftruncate(fileno(file), 0), 0);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    // Loads the lexicon as a run would at a time when its last change lies far enough back
    // for the run to save its image; gives the lexicon's node count.
    std::int32_t LoadWhenSettled() const {
        struct stat info {};
        EXPECT_EQ(::stat(lexicon.c_str(), &info), 0);
        const TSetClock later(static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 +
                              info.st_ctim.tv_nsec + SettlingNs);
        TzqLexicon loaded(nullptr);
        TWordLists lists;
        LoadLexiconCached(loaded, lexicon, lists, later);
        return loaded.NodeCount();
    }

    TempDir dir;
    const std::string cache = dir.Path() + "/cache";
    std::optional<std::string> savedCache;
    std::string lexicon = dir.Write("words.lex", Lexicon({"bad", "cab", "dab"}));
};

TEST_F(LexiconCacheTest, ASettledLexiconIsReadOnceAndThenMappedFromItsImage) {
    TOpenWatch watch(dir.Path());
    const std::string listed = "bad\ncab\ndab\n";
    struct Run {
        const char* what;
        std::vector<std::string> args;
        std::string out;
        bool readsTheLexicon;
    };
    auto expect = [&](const Run& run) {
        SCOPED_TRACE(run.what);
        const ToolRun result = Find(run.args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, run.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(watch.Opened("words.lex"), run.readsTheLexicon);
    };

    // Just written: read, and no image saved, since a change within the same tick of the
    // clock would leave the file's times as they are.
    expect({"a new lexicon", {"???"}, listed, true});
    EXPECT_TRUE(Images().empty());

    EXPECT_GT(LoadWhenSettled(), 0);
    EXPECT_TRUE(watch.Opened("words.lex"));
    ASSERT_EQ(Images().size(), 1u);
    const std::string image = Images()[0];
    const std::string seal = image + ".seal";
    const std::string saved = TempDir::Read(image);
    EXPECT_EQ(TempDir::Read(seal), SealOf(image));
    expect({"the next run", {"abcd"}, "bad\ncab\ndab\n", false});
    expect({"--no-cache", {"--no-cache", "???"}, listed, true});

    // Touched, so that its seal no longer vouches for it: read through, found whole, sealed.
    ASSERT_EQ(::utimensat(AT_FDCWD, image.c_str(), nullptr, 0), 0);
    ASSERT_NE(TempDir::Read(seal), SealOf(image));
    expect({"a touched image", {"???"}, listed, false});
    EXPECT_EQ(TempDir::Read(seal), SealOf(image));

    // A byte no search reads, changed: the checksum fails, but an image its seal vouches for
    // is taken as it stands. Without the seal it is passed over and saved anew.
    std::string damaged = saved;
    damaged[UnusedTitleByte] ^= 0x01;
    Overwrite(image, damaged);
    Overwrite(seal, SealOf(image));
    expect({"a sealed image", {"???"}, listed, false});
    Overwrite(seal, "");
    expect({"a damaged image", {"???"}, listed, true});
    EXPECT_GT(LoadWhenSettled(), 0);
    EXPECT_TRUE(watch.Opened("words.lex"));
    EXPECT_EQ(TempDir::Read(image), saved);
    EXPECT_EQ(TempDir::Read(seal), SealOf(image));

    // Rewritten in place with a word changed: the same file, the same size.
    const std::string changed = Lexicon({"bad", "cob", "dab"});
    ASSERT_EQ(changed.size(), TempDir::Read(lexicon).size());
    Overwrite(lexicon, changed);
    expect({"a lexicon changed in place", {"???"}, "bad\ncob\ndab\n", true});
    EXPECT_EQ(TempDir::Read(image), saved); // too fresh to save
}

TEST_F(LexiconCacheTest, ACacheFolderThatCannotBeUsedOnlyCostsTime) {
    const std::string aFile = dir.Write("not-a-folder", "");
    ::setenv("XDG_CACHE_HOME", aFile.c_str(), 1);
    EXPECT_GT(LoadWhenSettled(), 0);
    const ToolRun run = Find({"???"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "bad\ncab\ndab\n");
    EXPECT_EQ(run.err, "");
}

} // namespace
