// System calls that a signal may interrupt before they do anything.
#pragma once

#include <cerrno>

// Makes call until it ends otherwise than failing with EINTR, and gives what it gave last: a
// handler that returns (SA_RESTART or not) must not turn into an error of the caller's. call
// reports failure as the system calls do, -1 (or any negative value) with errno set. Not for
// close, which must never be repeated.
template <typename Call> auto RetryOnInterrupt(Call&& call) {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}
