// The version record of the program this file is linked into; see VersionInfo.h. The build
// compiles it with the project's version as GLYPHORY_VERSION_MAJOR, _MINOR, _PATCH and _TWEAK.
#include "system/VersionInfo.h"

#include <cstddef>

#if !defined(GLYPHORY_VERSION_MAJOR) || !defined(GLYPHORY_VERSION_MINOR) ||                        \
    !defined(GLYPHORY_VERSION_PATCH) || !defined(GLYPHORY_VERSION_TWEAK)
#error "the build passes the four version numbers"
#endif

static_assert(GLYPHORY_VERSION_MAJOR <= 0xFFFF && GLYPHORY_VERSION_MINOR <= 0xFFFF &&
                  GLYPHORY_VERSION_PATCH <= 0xFFFF && GLYPHORY_VERSION_TWEAK <= 0xFFFF,
              "each version number fits the record's 16 bits");

// Nothing refers to the record, so "used" keeps the compiler from dropping it and "retain"
// keeps the linker from collecting its section under --gc-sections.
#if defined(__has_attribute)
#if __has_attribute(retain)
#define GLYPHORY_RETAIN __attribute__((retain))
#endif
#endif
#ifndef GLYPHORY_RETAIN
#define GLYPHORY_RETAIN
#endif

namespace {

constexpr VersionRecord MakeRecord() {
    VersionRecord made{};
    for (std::size_t i = 0; i < sizeof made.magic; ++i)
        made.magic[i] = VersionMagic[i];
    made.numbers[0] = GLYPHORY_VERSION_MAJOR;
    made.numbers[1] = GLYPHORY_VERSION_MINOR;
    made.numbers[2] = GLYPHORY_VERSION_PATCH;
    made.numbers[3] = GLYPHORY_VERSION_TWEAK;
    return made;
}

__attribute__((section(GLYPHORY_VERSION_SECTION), used))
GLYPHORY_RETAIN constexpr VersionRecord record = MakeRecord();

} // namespace
