// Reading the version record back from program files: this test program's own, made-up ELF
// files of each class and byte order, and a real program broken in the ways that could mislead
// a reader into reading too far or too much.
#include "system/VersionInfo.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <functional>

namespace {

TEST(FileVersionString, ReadsTheVersionTheProgramWasBuiltWith) {
    EXPECT_EQ(FileVersionString("/proc/self/exe"), GLYPHORY_TEST_VERSION);
    EXPECT_EQ(FileVersionString(GLYPHORY_TEST_STAMPED_PROGRAM), GLYPHORY_TEST_VERSION);
    TempDir dir;
    const std::string copy = dir.Write("copy", TempDir::Read(GLYPHORY_TEST_STAMPED_PROGRAM));
    EXPECT_EQ(FileVersionString(copy), GLYPHORY_TEST_VERSION);
}

TEST(FileVersionString, IsEmptyForFilesWithoutARecord) {
    TempDir dir;
    const std::string files[] = {
        "/bin/true", // ELF without the section
        dir.Write("empty", ""),
        dir.Write("text", "#!/bin/sh\necho not a program\n"),
        dir.Write("elf magic only", "\x7F"
                                    "ELF"),
        dir.Path() + "/missing",
        dir.Path(),
        "/dev/null",
    };
    for (const std::string& file : files)
        EXPECT_EQ(FileVersionString(file), "") << file;
}

// A minimal ELF file: a header, the section name table, the record and a table of three
// sections (none, the names, the record), in either class and byte order.
struct ElfImage {
    bool is64 = true;
    bool bigEndian = false;
    std::array<std::uint16_t, 4> numbers{1, 2, 3, 4};
    std::string magic = std::string(VersionMagic, sizeof VersionMagic);
    std::uint32_t recordType = SHT_PROGBITS;
    std::uint64_t recordSize = sizeof(VersionRecord);
    // The section count in section 0's size and the name table's index in its link.
    bool extendedNumbering = false;

    std::string Bytes() const {
        const std::size_t addressBytes = is64 ? 8 : 4;
        const std::size_t entrySize = is64 ? 64 : 40;
        const std::string names("\0.shstrtab\0" GLYPHORY_VERSION_SECTION "\0",
                                sizeof("\0.shstrtab\0" GLYPHORY_VERSION_SECTION));
        std::string bytes(is64 ? 64 : 52, '\0');
        const std::size_t namesAt = bytes.size();
        bytes += names;
        const std::size_t recordAt = bytes.size();
        bytes += magic;
        for (std::uint16_t number : numbers)
            Append(bytes, number, 2);
        const std::size_t tableAt = bytes.size();
        bytes.resize(tableAt + 3 * entrySize);

        bytes.replace(0, 7,
                      "\x7F"
                      "ELF\0\0\1",
                      7);
        bytes[EI_CLASS] = is64 ? ELFCLASS64 : ELFCLASS32;
        bytes[EI_DATA] = bigEndian ? ELFDATA2MSB : ELFDATA2LSB;
        Put(bytes, 16, ET_EXEC, 2);
        Put(bytes, 20, EV_CURRENT, 4);
        const std::size_t shoff = is64 ? 40 : 32;
        Put(bytes, shoff, tableAt, addressBytes);
        // After e_shoff: e_flags, e_ehsize, e_phentsize, e_phnum, then the section fields.
        Put(bytes, shoff + addressBytes + 10, entrySize, 2);
        Put(bytes, shoff + addressBytes + 12, extendedNumbering ? 0 : 3, 2);
        Put(bytes, shoff + addressBytes + 14, extendedNumbering ? SHN_XINDEX : 1, 2);

        const std::size_t offsetField = is64 ? 24 : 16;
        auto section = [&](std::size_t index, std::uint32_t name, std::uint32_t type,
                           std::uint64_t offset, std::uint64_t size, std::uint32_t link) {
            const std::size_t at = tableAt + index * entrySize;
            Put(bytes, at, name, 4);
            Put(bytes, at + 4, type, 4);
            Put(bytes, at + offsetField, offset, addressBytes);
            Put(bytes, at + offsetField + addressBytes, size, addressBytes);
            Put(bytes, at + offsetField + 2 * addressBytes, link, 4);
        };
        if (extendedNumbering)
            section(0, 0, SHT_NULL, 0, 3, 1);
        section(1, 1, SHT_STRTAB, namesAt, names.size(), 0);
        section(2, 11, recordType, recordAt, recordSize, 0);
        return bytes;
    }

    void Put(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t width) const {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
            bytes[at + i] = static_cast<char>(value >> shift & 0xFF);
        }
    }

    void Append(std::string& bytes, std::uint64_t value, std::size_t width) const {
        bytes.resize(bytes.size() + width);
        Put(bytes, bytes.size() - width, value, width);
    }
};

TEST(FileVersionString, ReadsEachClassAndByteOrder) {
    const std::pair<ElfImage, const char*> cases[] = {
        {{.is64 = true, .bigEndian = false, .numbers = {0, 1, 0, 0}}, "0.1.0.0"},
        {{.is64 = true, .bigEndian = true, .numbers = {10, 0, 258, 65535}}, "10.0.258.65535"},
        {{.is64 = false, .bigEndian = false, .numbers = {258, 2, 3, 4}}, "258.2.3.4"},
        {{.is64 = false, .bigEndian = true, .numbers = {1, 20, 300, 4000}}, "1.20.300.4000"},
        {{.is64 = true, .extendedNumbering = true}, "1.2.3.4"},
        {{.is64 = false, .bigEndian = true, .extendedNumbering = true}, "1.2.3.4"},
        {{.magic = std::string("GLYVER2", 8)}, ""},
        {{.recordType = SHT_NOBITS}, ""},
        {{.recordSize = sizeof(VersionRecord) - 1}, ""},
        {{.recordSize = sizeof(VersionRecord) + 2}, ""},
    };
    TempDir dir;
    for (const auto& [image, version] : cases)
        EXPECT_EQ(FileVersionString(dir.Write("elf", image.Bytes())), version)
            << image.is64 << image.bigEndian << image.extendedNumbering;
}

// The stamped program's bytes, with access to its 64-bit little-endian header and sections.
class RealElf {
public:
    RealElf() : bytes(TempDir::Read(GLYPHORY_TEST_STAMPED_PROGRAM)) {}

    Elf64_Ehdr Header() const { return Load<Elf64_Ehdr>(0); }
    void Set(const Elf64_Ehdr& header) { Store(0, header); }
    Elf64_Shdr Section(std::size_t index) const { return Load<Elf64_Shdr>(SectionAt(index)); }
    void Set(std::size_t index, const Elf64_Shdr& section) { Store(SectionAt(index), section); }

    std::size_t VersionIndex() const {
        const Elf64_Shdr names = Section(Header().e_shstrndx);
        for (std::size_t i = 1; i < Header().e_shnum; ++i)
            if (bytes.compare(names.sh_offset + Section(i).sh_name, sizeof VersionSectionName,
                              VersionSectionName, sizeof VersionSectionName) == 0)
                return i;
        return 0;
    }

    std::size_t SectionAt(std::size_t index) const {
        return Header().e_shoff + index * Header().e_shentsize;
    }

    std::string bytes;

private:
    template <class T> T Load(std::size_t at) const {
        T value;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    }
    template <class T> void Store(std::size_t at, const T& value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    }
};

TEST(FileVersionString, IsEmptyForBrokenFilesAndReadsNoFurther) {
    const RealElf original;
    if (original.bytes.compare(0, 6,
                               "\x7F"
                               "ELF\2\1") != 0)
        GTEST_SKIP() << "the corruptions are laid out for 64-bit little-endian files";
    ASSERT_NE(original.VersionIndex(), 0u);
    const std::size_t size = original.bytes.size();
    const std::size_t version = original.VersionIndex();
    const std::size_t names = original.Header().e_shstrndx;

    using Change = std::function<void(RealElf&)>;
    auto header = [](auto change) {
        return Change([change](RealElf& elf) {
            Elf64_Ehdr h = elf.Header();
            change(h);
            elf.Set(h);
        });
    };
    auto section = [](std::size_t index, auto change) {
        return Change([index, change](RealElf& elf) {
            Elf64_Shdr s = elf.Section(index);
            change(s);
            elf.Set(index, s);
        });
    };
    const Elf64_Ehdr h = original.Header();
    const std::pair<const char*, Change> cases[] = {
        {"truncated in the header", [](RealElf& elf) { elf.bytes.resize(30); }},
        {"truncated in the section table",
         [&](RealElf& elf) { elf.bytes.resize(h.e_shoff + h.e_shentsize * h.e_shnum / 2u + 7); }},
        {"not ELF", [](RealElf& elf) { elf.bytes[1] = 'e'; }},
        {"unknown class", [](RealElf& elf) { elf.bytes[EI_CLASS] = 3; }},
        {"section table past the end", header([&](Elf64_Ehdr& e) { e.e_shoff = size; })},
        {"section table at an absurd offset", header([](Elf64_Ehdr& e) { e.e_shoff = ~0ull - 9; })},
        {"huge section count", header([](Elf64_Ehdr& e) { e.e_shnum = 0xFFFF; })},
        {"huge extended section count",
         [&](RealElf& elf) {
             header([](Elf64_Ehdr& e) { e.e_shnum = 0; })(elf);
             section(0, [](Elf64_Shdr& s) { s.sh_size = 1ull << 62; })(elf);
         }},
        {"section entries too small", header([](Elf64_Ehdr& e) { e.e_shentsize = 16; })},
        {"name table index out of range", header([](Elf64_Ehdr& e) { e.e_shstrndx = e.e_shnum; })},
        // One past the table stands a copy of the real name table's entry: only the index
        // bound keeps the reader from taking it.
        {"name table index one past the table",
         [&](RealElf& elf) {
             elf.bytes.resize(h.e_shoff + std::size_t{h.e_shnum} * h.e_shentsize);
             elf.bytes.append(original.bytes, original.SectionAt(names), h.e_shentsize);
             header([](Elf64_Ehdr& e) { e.e_shstrndx = e.e_shnum; })(elf);
         }},
        {"name table past the end", section(names, [&](Elf64_Shdr& s) { s.sh_offset = size; })},
        {"name table absurdly big", section(names, [](Elf64_Shdr& s) { s.sh_size = ~0ull; })},
        {"name table ends inside the name",
         section(names, [&](Elf64_Shdr& s) { s.sh_size = original.Section(version).sh_name + 5; })},
        {"name beyond the name table", section(version,
                                               [&](Elf64_Shdr& s) {
                                                   s.sh_name = static_cast<Elf64_Word>(
                                                       original.Section(names).sh_size - 3);
                                               })},
        {"record past the end", section(version, [&](Elf64_Shdr& s) { s.sh_offset = size; })},
        {"record across the end", section(version, [&](Elf64_Shdr& s) { s.sh_offset = size - 8; })},
        {"record at an absurd offset",
         section(version, [](Elf64_Shdr& s) { s.sh_offset = ~0ull - 4; })},
        {"record too small", section(version, [](Elf64_Shdr& s) { s.sh_size = 8; })},
        {"record without contents",
         section(version, [](Elf64_Shdr& s) { s.sh_type = SHT_NOBITS; })},
        {"record with another tag",
         [&](RealElf& elf) { elf.bytes[original.Section(version).sh_offset] ^= 1; }},
    };
    TempDir dir;
    for (const auto& [name, change] : cases) {
        RealElf broken = original;
        change(broken);
        EXPECT_EQ(FileVersionString(dir.Write("broken", broken.bytes)), "") << name;
    }
}

TEST(FileVersionString, ReadsANameThatEndsTheNameTable) {
    const RealElf original;
    if (original.bytes.compare(0, 6,
                               "\x7F"
                               "ELF\2\1") != 0)
        GTEST_SKIP() << "the changes are laid out for 64-bit little-endian files";
    const std::size_t version = original.VersionIndex();
    const std::size_t names = original.Header().e_shstrndx;

    // The name table ends right after the record's name.
    RealElf shortNames = original;
    Elf64_Shdr table = shortNames.Section(names);
    table.sh_size = original.Section(version).sh_name + sizeof VersionSectionName;
    shortNames.Set(names, table);
    TempDir dir;
    EXPECT_EQ(FileVersionString(dir.Write("short", shortNames.bytes)), GLYPHORY_TEST_VERSION);
}

} // namespace
