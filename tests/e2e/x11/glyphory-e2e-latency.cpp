// Measures, at the X server, how long a window takes from a keystroke to repainted pixels:
//   glyphory-e2e-latency KEY X Y WIDTH HEIGHT [ROUNDS]
// sends KEY (an X key name such as "h") through XTest, then reads the region X Y WIDTH HEIGHT
// of the screen until its pixels change, and prints the time taken in milliseconds; then
// sends BackSpace, waits for the region to change back, and does it again, ROUNDS times (10).
// Prints each round and the median. The focused window must take the keys.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct ScreenRegion {
    int x, y;
    unsigned width, height;
};

std::string Pixels(Display* display, const ScreenRegion& region) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), region.x, region.y, region.width,
                              region.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    std::string bytes(image->data, static_cast<std::size_t>(image->bytes_per_line) *
                                       static_cast<std::size_t>(image->height));
    XDestroyImage(image);
    return bytes;
}

void Tap(Display* display, const char* key) {
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

// Milliseconds until the region's pixels differ from before; -1 after 5 s.
double UntilChanged(Display* display, const ScreenRegion& region, const std::string& before,
                    Clock::time_point sent) {
    while (Clock::now() - sent < std::chrono::seconds(5)) {
        if (Pixels(display, region) != before)
            return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: glyphory-e2e-latency KEY X Y WIDTH HEIGHT [ROUNDS]\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "glyphory-e2e-latency: no X display\n");
        return 1;
    }
    const ScreenRegion region{std::atoi(argv[2]), std::atoi(argv[3]),
                              static_cast<unsigned>(std::atoi(argv[4])),
                              static_cast<unsigned>(std::atoi(argv[5]))};
    const int rounds = argc == 7 ? std::atoi(argv[6]) : 10;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const std::string before = Pixels(display, region);
        const Clock::time_point sent = Clock::now();
        Tap(display, argv[1]);
        const double took = UntilChanged(display, region, before, sent);
        if (took < 0) {
            std::fprintf(stderr, "glyphory-e2e-latency: the region did not change\n");
            return 1;
        }
        times.push_back(took);
        std::printf("round %d: %.1f ms\n", round + 1, took);
        // Back to the text before, and let the window settle.
        const std::string after = Pixels(display, region);
        Tap(display, "BackSpace");
        UntilChanged(display, region, after, Clock::now());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::sort(times.begin(), times.end());
    std::printf("median: %.1f ms\n", times[times.size() / 2]);
    XCloseDisplay(display);
    return 0;
}
