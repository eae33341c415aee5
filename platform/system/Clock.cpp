#include "system/Clock.h"

#include <ctime>

namespace {

class TSystemClock final : public TClock {
public:
    std::int64_t NowNs() const override {
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
};

} // namespace

const TClock& SystemClock() {
    static const TSystemClock clock;
    return clock;
}
