// Feeds arbitrary bytes to the help file reader as a help file, and a link to the requests a
// help page makes of it: the default topic, every object the file lists, and the link asked
// for as a page, a picture and a style sheet.
//
// Input layout: one byte n, then a link of n % 64 bytes, then the help file's bytes. chmlib
// opens files by name only, so each input goes through one in-memory file.
#include "ChmArchive.h"
#include "HelpResources.h"
#include "ScratchFile.h"

#include <QTextDocument>
#include <QUrl>

#include <chm_lib.h>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

namespace {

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
    const std::string file = WriteScratchFile(data + skip, size - skip);
    if (file.empty())
        return 0;

    const auto archive = TChmArchive::Open(file);
    if (!archive)
        return 0;
    archive->Title();
    const std::string topic = archive->DefaultTopic();
    archive->Read(topic, TChmArchive::MaxObjectBytes, TLongObject::Cut);
    for (const std::string& path : ListedPaths(file))
        archive->Read(path);

    const THelpResources resources(*archive);
    const QUrl target = THelpResources::Url(topic).resolved(QUrl(link));
    resources.Has(target);
    for (const int type : {QTextDocument::HtmlResource, QTextDocument::ImageResource,
                           QTextDocument::StyleSheetResource})
        resources.Load(type, target);
    return 0;
}
