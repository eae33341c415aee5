// The error types that the system's own units raise, each with its fixed message.
#pragma once

#include <exception>
#include <string>

// Base of every error the system raises: a message text and nothing else.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);

    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A value left its declared range: an array index, a byte-wide value, a character code
// used as an index. Message "Range check error".
class ERangeError : public Exception {
public:
    ERangeError();
};

// An integer result that does not fit its type. Message "Integer overflow".
class EIntOverflow : public Exception {
public:
    EIntOverflow();
};

// A memory block could not be had. Message "Out of memory".
class EOutOfMemory : public Exception {
public:
    EOutOfMemory();
};

// A text that should hold a value does not. StrToInt raises
// "'%s' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be opened or read. Carries the error code and the text for it:
// 2 "File not found", 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// 100 "Read beyond end of file", 101 "Disk full", 106 "Invalid numeric input",
// any other code "I/O error %d".
class EInOutError : public Exception {
public:
    explicit EInOutError(int errorCode);

    // The error for a failed system call, its errno mapped to the codes above.
    static EInOutError FromErrno(int errnoValue);
    static std::string MessageFor(int errorCode);

    int ErrorCode() const noexcept { return errorCode_; }

private:
    int errorCode_;
};
