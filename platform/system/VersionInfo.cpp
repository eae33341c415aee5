#include "system/VersionInfo.h"

#include "system/FileDescriptor.h"
#include "system/RetryOnInterrupt.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the fields lie in the ELF file header and in a section header, for each file class.
struct ElfLayout {
    std::size_t headerSize;
    std::size_t shoff; // e_shoff, as wide as an address
    std::size_t shentsize;
    std::size_t shnum;
    std::size_t shstrndx;
    std::size_t sectionHeaderSize;
    std::size_t shName;
    std::size_t shType;
    std::size_t shOffset; // sh_offset and sh_size, as wide as an address
    std::size_t shSize;
    std::size_t shLink;
    std::size_t addressBytes;
};

constexpr ElfLayout Elf32 = {52, 32, 46, 48, 50, 40, 0, 4, 16, 20, 24, 4};
constexpr ElfLayout Elf64 = {64, 40, 58, 60, 62, 64, 0, 4, 24, 32, 40, 8};

constexpr std::size_t IdentSize = 16;
constexpr std::size_t ClassByte = 4; // EI_CLASS
constexpr std::size_t DataByte = 5;  // EI_DATA
constexpr std::size_t VersionByte = 6;
constexpr unsigned char ElfMagic[4] = {0x7F, 'E', 'L', 'F'};
constexpr unsigned char ElfClass32 = 1;
constexpr unsigned char ElfClass64 = 2;
constexpr unsigned char ElfDataLittle = 1;
constexpr unsigned char ElfDataBig = 2;
constexpr std::uint32_t SectionTypeNoBits = 8;
constexpr std::uint64_t SectionIndexInSectionZero = 0xFFFF; // SHN_XINDEX

// A regular file read at offsets; every read is checked against the file's size first.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) {
        fd_.Reset(RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
        struct stat info {};
        if (fd_.Valid() && ::fstat(fd_.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
            info.st_size > 0)
            size_ = static_cast<std::uint64_t>(info.st_size);
    }

    std::uint64_t Size() const noexcept { return size_; }

    // True when [offset, offset + count) lies within the file.
    bool Holds(std::uint64_t offset, std::uint64_t count) const noexcept {
        return count <= size_ && offset <= size_ - count;
    }

    bool Read(std::uint64_t offset, void* into, std::size_t count) const noexcept {
        if (!Holds(offset, count))
            return false;
        auto* bytes = static_cast<unsigned char*>(into);
        while (count > 0) {
            const ssize_t got = RetryOnInterrupt(
                [&] { return ::pread(fd_.Get(), bytes, count, static_cast<off_t>(offset)); });
            if (got <= 0) // the file shrank or cannot be read
                return false;
            bytes += got;
            count -= static_cast<std::size_t>(got);
            offset += static_cast<std::uint64_t>(got);
        }
        return true;
    }

private:
    FileDescriptor fd_;
    std::uint64_t size_ = 0;
};

struct SectionHeader {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
};

// An ELF file's section table, found and bounds-checked once, then read header by header.
class ElfSections {
public:
    explicit ElfSections(const FileBytes& file) : file_(file) {}

    // False unless the file is ELF and its whole section table lies within it.
    bool Open() {
        unsigned char ident[IdentSize];
        if (!file_.Read(0, ident, sizeof ident) ||
            std::memcmp(ident, ElfMagic, sizeof ElfMagic) != 0)
            return false;
        const unsigned char elfClass = ident[ClassByte];
        const unsigned char data = ident[DataByte];
        if ((elfClass != ElfClass32 && elfClass != ElfClass64) ||
            (data != ElfDataLittle && data != ElfDataBig) || ident[VersionByte] != 1)
            return false;
        layout_ = elfClass == ElfClass64 ? &Elf64 : &Elf32;
        bigEndian_ = data == ElfDataBig;
        unsigned char header[64];
        if (!file_.Read(0, header, layout_->headerSize))
            return false;
        tableOffset_ = Field(header + layout_->shoff, layout_->addressBytes);
        entrySize_ = Field(header + layout_->shentsize, 2);
        count_ = Field(header + layout_->shnum, 2);
        namesIndex_ = Field(header + layout_->shstrndx, 2);
        if (tableOffset_ == 0 || entrySize_ < layout_->sectionHeaderSize ||
            !file_.Holds(tableOffset_, entrySize_))
            return false;
        // Section() alone bounds the name table's index, so that one check, tested, guards it.
        return ResolveExtendedNumbering() && count_ <= (file_.Size() - tableOffset_) / entrySize_ &&
               Section(namesIndex_, names_) && names_.type != SectionTypeNoBits &&
               file_.Holds(names_.offset, names_.size);
    }

    std::uint64_t Count() const noexcept { return count_; }

    bool Section(std::uint64_t index, SectionHeader& section) const {
        unsigned char bytes[64];
        // Section 0 is read before the count is known: it may hold the count.
        if (index != 0 && index >= count_)
            return false;
        if (!file_.Read(tableOffset_ + index * entrySize_, bytes, layout_->sectionHeaderSize))
            return false;
        section.name = static_cast<std::uint32_t>(Field(bytes + layout_->shName, 4));
        section.type = static_cast<std::uint32_t>(Field(bytes + layout_->shType, 4));
        section.offset = Field(bytes + layout_->shOffset, layout_->addressBytes);
        section.size = Field(bytes + layout_->shSize, layout_->addressBytes);
        section.link = static_cast<std::uint32_t>(Field(bytes + layout_->shLink, 4));
        return true;
    }

    // Whether the section's name, from the section name table, is name.
    bool NameIs(const SectionHeader& section, const char* name) const {
        char stored[sizeof VersionSectionName];
        const std::size_t length = std::strlen(name) + 1;
        if (length > sizeof stored || section.name >= names_.size ||
            names_.size - section.name < length)
            return false;
        return file_.Read(names_.offset + section.name, stored, length) &&
               std::memcmp(stored, name, length) == 0;
    }

    std::uint64_t Field(const unsigned char* bytes, std::size_t width) const noexcept {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = value << 8 | bytes[bigEndian_ ? i : width - 1 - i];
        return value;
    }

private:
    // A file with 0xFF00 sections or more keeps their count in section 0's size and the name
    // table's index in its link.
    bool ResolveExtendedNumbering() {
        if (count_ != 0 && namesIndex_ != SectionIndexInSectionZero)
            return true;
        SectionHeader zero;
        if (!Section(0, zero))
            return false;
        if (count_ == 0)
            count_ = zero.size;
        if (namesIndex_ == SectionIndexInSectionZero)
            namesIndex_ = zero.link;
        return true;
    }

    const FileBytes& file_;
    const ElfLayout* layout_ = nullptr;
    bool bigEndian_ = false;
    std::uint64_t tableOffset_ = 0;
    std::uint64_t entrySize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t namesIndex_ = 0;
    SectionHeader names_;
};

std::string Format(const ElfSections& elf, const unsigned char* numbers) {
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(elf.Field(numbers + 2 * i, 2));
    }
    return text;
}

std::string RecordedVersion(const FileBytes& file) {
    ElfSections elf(file);
    if (!elf.Open())
        return {};
    for (std::uint64_t index = 1; index < elf.Count(); ++index) {
        SectionHeader section;
        if (!elf.Section(index, section))
            return {};
        if (!elf.NameIs(section, VersionSectionName))
            continue;
        unsigned char record[sizeof(VersionRecord)];
        if (section.type == SectionTypeNoBits || section.size != sizeof record ||
            !file.Read(section.offset, record, sizeof record) ||
            std::memcmp(record, VersionMagic, sizeof VersionMagic) != 0)
            return {};
        return Format(elf, record + offsetof(VersionRecord, numbers));
    }
    return {};
}

} // namespace

std::string FileVersionString(const std::string& path) {
    try {
        const FileBytes file(path);
        return RecordedVersion(file);
    } catch (const std::exception&) {
        // Only the few bytes of the answer are allocated; without memory for them there is
        // no version to tell.
        return {};
    }
}
