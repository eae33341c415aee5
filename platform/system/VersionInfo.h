// The version the build writes into a program, and reading it back from a program's file.
#pragma once

#include <cstdint>
#include <string>

// The record that a program linked with glyphory_version_info holds in an ELF section of its
// own: a fixed tag, then the four numbers of the project's version (major, minor, patch, tweak)
// in the program's own byte order. The section holds this one record and nothing else.
struct VersionRecord {
    char magic[8];
    std::uint16_t numbers[4];
};
static_assert(sizeof(VersionRecord) == 16, "the record is read back byte for byte");

// A macro as well, since the section attribute that places the record takes a literal only.
#define GLYPHORY_VERSION_SECTION ".glyphory_version"
inline constexpr char VersionSectionName[] = GLYPHORY_VERSION_SECTION;
inline constexpr char VersionMagic[sizeof VersionRecord::magic] = "GLYVER1";

// The version recorded in the ELF file at path as "a.b.c.d", each number in decimal without
// leading zeros. Reads 32- and 64-bit files of either byte order. Empty when the file is
// missing, unreadable, not ELF, has no such section, or when anything on the way to the record
// (header, section table, names, the record itself) is truncated, out of range or malformed;
// never reads past the file's end nor allocates by what the file claims. Raises nothing.
std::string FileVersionString(const std::string& path);
