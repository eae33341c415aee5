#include "MappingGuard.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <signal.h>
#include <sys/mman.h>
#include <utility>

namespace {

// A guarded range. The handler reads it while the program may be taking or giving it back on
// another thread: begin is set last and cleared first, so that a range is whole while begin is
// not 0. Lock-free atomics are plain loads and stores, safe in a handler.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> lost{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int SlotCount = 4;
Slot slots[SlotCount];

struct sigaction previous {};

// Puts zero pages where the mapping was. On Linux mmap is a system call and nothing more: it
// takes no lock of the C library and allocates nothing, so it is safe in a handler, although
// POSIX does not list it; MAP_FIXED replaces the file's pages in one step, and the instruction
// that faulted reads a zero when the handler returns. The size of a mapping is rounded up to
// whole pages by the kernel, here as when it was made.
bool ZeroFill(Slot& slot, std::uintptr_t at) {
    const std::uintptr_t begin = slot.begin.load();
    const std::uintptr_t end = slot.end.load();
    if (begin == 0 || at < begin || at >= end)
        return false;
    slot.lost.store(true);
    void* zeros = ::mmap(reinterpret_cast<void*>(begin), end - begin, PROT_READ,
                         MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return zeros != MAP_FAILED;
}

void OnBusError(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : slots) {
        if (ZeroFill(slot, at)) {
            errno = savedErrno;
            return;
        }
    }
    // Not ours: the action from before the guards takes it. A fault comes again as the
    // instruction runs again; a signal sent by someone is sent again, to arrive on return.
    ::sigaction(signal, &previous, nullptr);
    if (info->si_code <= 0)
        ::raise(signal);
    errno = savedErrno;
}

void InstallHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previous);
    });
}

} // namespace

TMappingGuard::TMappingGuard(const void* data, std::size_t size) noexcept {
    if (data == nullptr || size == 0)
        return;
    InstallHandler();
    for (int i = 0; i < SlotCount; ++i) {
        bool free = false;
        if (!slots[i].taken.compare_exchange_strong(free, true))
            continue;
        const auto begin = reinterpret_cast<std::uintptr_t>(data);
        slots[i].lost.store(false);
        slots[i].end.store(begin + size);
        slots[i].begin.store(begin);
        slot_ = i;
        return;
    }
}

TMappingGuard::~TMappingGuard() {
    Release();
}

TMappingGuard::TMappingGuard(TMappingGuard&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

TMappingGuard& TMappingGuard::operator=(TMappingGuard&& other) noexcept {
    if (this != &other) {
        Release();
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

bool TMappingGuard::Lost() const noexcept {
    return slot_ >= 0 && slots[slot_].lost.load(std::memory_order_acquire);
}

void TMappingGuard::Release() noexcept {
    if (slot_ < 0)
        return;
    Slot& slot = slots[std::exchange(slot_, -1)];
    slot.begin.store(0);
    slot.end.store(0);
    slot.taken.store(false);
}
