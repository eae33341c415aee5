#include "runtime/TextFile.h"

#include "runtime/Exceptions.h"
#include "system/RetryOnInterrupt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough for the header lines; bulk reads bypass it.
constexpr std::size_t BufferSize = 4 * 1024;

} // namespace

TextFile::TextFile(const std::string& path) {
    fd_.Reset(RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (!fd_.Valid())
        throw EInOutError::FromErrno(errno);
    struct stat info {};
    if (::fstat(fd_.Get(), &info) != 0) {
        const int error = errno;
        Close();
        throw EInOutError::FromErrno(error);
    }
    size_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(BufferSize);
    pos_ = end_ = buffer_.get();
}

TextFile::~TextFile() {
    Close();
}

void TextFile::Close() noexcept {
    fd_.Reset();
}

void TextFile::Refill() {
    // Bytes read into the buffer count as consumed only as ReadByte hands them out.
    const std::size_t got = ReadInto(reinterpret_cast<char*>(buffer_.get()), BufferSize);
    consumed_ -= got;
    pos_ = buffer_.get();
    end_ = pos_ + got;
}

ShortString TextFile::ReadLine() {
    ShortString line;
    while (!Eof()) {
        const std::uint8_t c = ReadByte();
        if (c == CR) {
            if (!Eof() && *pos_ == LF)
                ReadByte();
            break;
        }
        line.Append(static_cast<char>(c));
    }
    return line;
}

std::string TextFile::ReadBytes(std::uint64_t maxBytes) {
    std::string bytes;
    // Sized by what the file still holds, so that a whole body takes one read and one copy.
    while (bytes.size() < maxBytes) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(
            maxBytes - bytes.size(), std::max<std::uint64_t>(RemainingBytes(), BufferSize)));
        const std::size_t start = bytes.size();
        bytes.resize(start + want);
        const std::size_t got =
            ReadBytesInto(reinterpret_cast<std::uint8_t*>(bytes.data() + start), want);
        bytes.resize(start + got);
        if (got < want)
            break;
    }
    return bytes;
}

std::size_t TextFile::ReadBytesInto(std::uint8_t* destination, std::size_t count) {
    if (atEndMark_)
        return 0;
    // First what the buffer holds; an end mark there stays for Eof and ReadByte to see.
    const auto available = std::min(static_cast<std::size_t>(end_ - pos_), count);
    const void* mark = std::memchr(pos_, EndMark, available);
    const std::size_t buffered =
        mark != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - pos_)
                        : available;
    std::copy_n(pos_, buffered, destination);
    pos_ += buffered;
    consumed_ += buffered;
    if (mark != nullptr)
        return buffered;
    // Then the rest straight from the file into the destination, past the buffer, which is
    // empty now: the body of a big file is copied once, by the system.
    std::size_t done = buffered;
    while (done < count) {
        const std::size_t got = ReadInto(reinterpret_cast<char*>(destination + done), count - done);
        if (got == 0)
            break;
        if (const void* end = std::memchr(destination + done, EndMark, got)) {
            atEndMark_ = true;
            return static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - destination);
        }
        done += got;
    }
    return done;
}

std::size_t TextFile::ReadInto(char* destination, std::size_t count) {
    if (!fd_.Valid())
        return 0;
    const ssize_t got = RetryOnInterrupt([&] { return ::read(fd_.Get(), destination, count); });
    if (got < 0)
        throw EInOutError::FromErrno(errno);
    consumed_ += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
}

std::uint64_t TextFile::RemainingBytes() const noexcept {
    return size_ > consumed_ ? size_ - consumed_ : 0;
}
