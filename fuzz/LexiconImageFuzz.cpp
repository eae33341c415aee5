// Feeds arbitrary bytes to the reader of saved lexicon images, and searches every image it
// takes: an image that passes the checks must be a tree every walk gets through.
//
// The input is the image; its checksum is made to fit and its stamp is taken as the file's,
// so that the fuzzer gets past both to the checks of the tree itself.
#include "runtime/MemoryBlock.h"
#include "zqLexicon.h"
#include "zqLexiconAnagram.h"
#include "zqLexiconImage.h"
#include "zqWordFinder.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t StampAt = 32;

// A memory file holding the image, mapped as a run maps a saved one.
MemoryBlock MapBytes(const std::string& bytes) {
    static const int fd = ::memfd_create("image", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return MemoryBlock();
    return MemoryBlock::MapFile(fd, bytes.size());
}

void Search(TzqLexicon& lexicon) {
    TComponent owner(nullptr);
    auto* search = new TzqLexiconAnagram(&owner);
    search->SetLexicon(&lexicon);
    const TzqWordFinder finder(lexicon);
    TFoundWords found;
    for (const char* text : {"????", "a?", "?b??", "etaoinshrdlu", "zzz"}) {
        try {
            search->Solve(text);
        } catch (const Exception&) {
        }
        TWordQuery query;
        query.text = text;
        query.blanks = TzqWordFinder::IsPattern(query) ? 0 : 2;
        try {
            finder.Find(query, found);
        } catch (const Exception&) {
        }
    }
    search->SetLexicon(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    TLexiconStamp stamp;
    if (bytes.size() >= LexiconImageHeaderSize) {
        std::memcpy(&stamp, bytes.data() + StampAt, sizeof(stamp));
        const std::uint64_t checksum = LexiconImageChecksum(
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        std::memcpy(bytes.data() + 8, &checksum, sizeof(checksum));
    }
    TzqLexicon lexicon(nullptr);
    if (LoadLexiconImage(lexicon, MapBytes(bytes), bytes.size(), stamp, "image", TImageCheck::Full))
        Search(lexicon);
    return 0;
}
