// Where the present time comes from: the system's clock in the programs, a clock of their own
// in the tests, which set it rather than wait for it.
#pragma once

#include <cstdint>

class TClock {
public:
    virtual ~TClock() = default;

    // Nanoseconds since the epoch on the clock that file times are stamped with.
    virtual std::int64_t NowNs() const = 0;
};

// The system's real-time clock (CLOCK_REALTIME).
const TClock& SystemClock();
