#include "runtime/Exceptions.h"

#include <cerrno>
#include <utility>

Exception::Exception(std::string message) : message_(std::move(message)) {}

ERangeError::ERangeError() : Exception("Range check error") {}

EIntOverflow::EIntOverflow() : Exception("Integer overflow") {}

EOutOfMemory::EOutOfMemory() : Exception("Out of memory") {}

EInOutError::EInOutError(int errorCode) : Exception(MessageFor(errorCode)), errorCode_(errorCode) {}

std::string EInOutError::MessageFor(int errorCode) {
    switch (errorCode) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(errorCode);
    }
}

EInOutError EInOutError::FromErrno(int errnoValue) {
    // The codes are the ones the messages are known by; errno values that share a number
    // with one of them but mean something else (EIO is 5) get a code of their own.
    switch (errnoValue) {
    case ENOENT:
        return EInOutError(2);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return EInOutError(3);
    case EMFILE:
    case ENFILE:
        return EInOutError(4);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return EInOutError(5);
    case ENOSPC:
    case EDQUOT:
        return EInOutError(101);
    case EIO:
        return EInOutError(30); // the read-fault code
    default:
        return EInOutError(errnoValue);
    }
}
