// Feeds arbitrary bytes to the help file reader as a help file, and a link to the requests a
// help page makes of it: the default topic, every object the file lists, and the link asked
// for as a page, a picture and a style sheet.
//
// Input layout: one byte n, then a link of n % 64 bytes, then the help file's bytes. chmlib
// opens files by name only, so each input goes through one in-memory file.
#include "ChmArchive.h"
#include "HelpResources.h"

#include <QTextDocument>
#include <QUrl>

#include <chm_lib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// An anonymous file in memory, reopened by its /proc name: no disk traffic per input.
struct Scratch {
    int fd;
    std::string path;
};

const Scratch& ScratchFile() {
    static const Scratch scratch = [] {
        const int fd = ::memfd_create("glyphory-fuzz.chm", MFD_CLOEXEC);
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

// The first objects the file's directory lists, as chmlib enumerates them.
std::vector<std::string> ListedPaths(const std::string& file) {
    std::vector<std::string> paths;
    chmFile* chm = chm_open(file.c_str());
    if (chm == nullptr)
        return paths;
    chm_enumerate(
        chm, CHM_ENUMERATE_ALL,
        [](chmFile*, chmUnitInfo* unit, void* context) {
            auto& found = *static_cast<std::vector<std::string>*>(context);
            found.emplace_back(unit->path, strnlen(unit->path, sizeof unit->path));
            return found.size() < 32 ? CHM_ENUMERATOR_CONTINUE : CHM_ENUMERATOR_SUCCESS;
        },
        &paths);
    chm_close(chm);
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t linkLength = std::min<std::size_t>(data[0] % 64, size - 1);
    const QString link = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                           static_cast<qsizetype>(linkLength));
    const std::size_t skip = 1 + linkLength;
    if (!WriteScratch(data + skip, size - skip))
        return 0;

    const auto archive = TChmArchive::Open(ScratchFile().path);
    if (!archive)
        return 0;
    archive->Title();
    const std::string topic = archive->DefaultTopic();
    archive->Read(topic, TChmArchive::MaxObjectBytes, TLongObject::Cut);
    for (const std::string& path : ListedPaths(ScratchFile().path))
        archive->Read(path);

    const THelpResources resources(*archive);
    const QUrl target = THelpResources::Url(topic).resolved(QUrl(link));
    resources.Has(target);
    for (const int type : {QTextDocument::HtmlResource, QTextDocument::ImageResource,
                           QTextDocument::StyleSheetResource})
        resources.Load(type, target);
    return 0;
}
