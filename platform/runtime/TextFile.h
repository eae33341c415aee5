// Reading a file as a text file: header lines first, then single bytes.
#pragma once

#include "runtime/ShortString.h"
#include "system/FileDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>

// A read-only text file with the platform's rules for every byte of it:
// - a line ends with CR LF or with a lone CR; an LF alone is an ordinary character;
// - the byte 0x1A ends the file wherever it stands, exactly as the physical end does.
// Open and read failures raise EInOutError. The file is closed by Close() or on destruction.
class TextFile {
public:
    // Opens path for reading, shared with other readers.
    explicit TextFile(const std::string& path);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // True at the physical end of the file or when the next byte is 0x1A.
    bool Eof() {
        if (pos_ == end_ && !atEndMark_)
            Refill();
        return atEndMark_ || pos_ == end_ || *pos_ == EndMark;
    }

    // The next byte; at the end of the file the end mark 0x1A, and the file stays at its end.
    std::uint8_t ReadByte() {
        if (Eof())
            return EndMark;
        ++consumed_;
        return *pos_++;
    }

    // The rest of the current line as a short text: a longer line yields its first 255
    // characters and the rest of it is skipped. Consumes the line end.
    ShortString ReadLine();

    // Up to maxBytes of the bytes that follow, as they stand, stopping before the end mark.
    std::string ReadBytes(std::uint64_t maxBytes);

    // As ReadBytes, into destination: up to count bytes, fewer only at the end of the file
    // or before the end mark. Gives how many. The bytes past the few that the line reader
    // buffered go from the file straight into destination.
    std::size_t ReadBytesInto(std::uint8_t* destination, std::size_t count);

    // An upper bound of the bytes still to be read, from the file's size when opened.
    std::uint64_t RemainingBytes() const noexcept;

    void Close() noexcept;

    static constexpr std::uint8_t EndMark = 0x1A;
    static constexpr std::uint8_t CR = 0x0D;
    static constexpr std::uint8_t LF = 0x0A;

private:
    void Refill();
    std::size_t ReadInto(char* destination, std::size_t count);

    FileDescriptor fd_;
    std::uint64_t size_ = 0;
    std::uint64_t consumed_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint8_t* pos_ = nullptr;
    std::uint8_t* end_ = nullptr;
    // An end mark was met by a bulk read; nothing more is read.
    bool atEndMark_ = false;
};
