// Feeds arbitrary bytes to the lexicon loader and, when they load, a short text to Solve.
//
// Input layout: one byte n, then a text of n % 32 bytes, then the lexicon file's bytes.
// The loader reads files only, so each input goes through one in-memory file.
#include "zqLexicon.h"
#include "zqLexiconAnagram.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// An anonymous file in memory, reopened by its /proc name: no disk traffic per input.
struct Scratch {
    int fd;
    std::string path;
};

const Scratch& ScratchFile() {
    static const Scratch scratch = [] {
        const int fd = ::memfd_create("glyphory-fuzz.lex", MFD_CLOEXEC);
        return Scratch{fd, "/proc/self/fd/" + std::to_string(fd)};
    }();
    return scratch;
}

bool WriteScratch(const std::uint8_t* data, std::size_t size) {
    const int fd = ScratchFile().fd;
    if (fd < 0 || ::ftruncate(fd, 0) != 0)
        return false;
    return ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t textLength = std::min<std::size_t>(data[0] % 32, size - 1);
    const std::string text(reinterpret_cast<const char*>(data + 1), textLength);
    const std::size_t skip = 1 + textLength;
    if (!WriteScratch(data + skip, size - skip))
        return 0;

    TComponent owner(nullptr);
    auto* lexicon = new TzqLexicon(&owner);
    auto* search = new TzqLexiconAnagram(&owner);
    search->SetLexicon(lexicon);
    search->SetWildcard('?');
    try {
        lexicon->SetLexFileName(ScratchFile().path);
    } catch (const Exception&) {
        return 0; // a refused file is a good answer
    }
    try {
        search->Solve(text);
    } catch (const Exception&) {
        // Searches on malformed trees fail with the lexicon's errors; anything else escapes.
    }
    return 0;
}
