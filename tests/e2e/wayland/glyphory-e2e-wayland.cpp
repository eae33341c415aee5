// What a Wayland session with no input devices lacks for the end-to-end session, through the
// compositor's own protocols:
//   glyphory-e2e-wayland token                 prints an xdg-activation token, as a launcher
//                                              gets one to hand to the program it starts
//   glyphory-e2e-wayland click X Y WIDTH HEIGHT [COUNT]
//                                              moves a virtual pointer to (X, Y) of an output
//                                              layout of WIDTH x HEIGHT and clicks the left
//                                              button there COUNT times (1), 0.3 s apart
// Needs WAYLAND_DISPLAY (and XDG_RUNTIME_DIR) of the compositor. Exit 1 with a message when the
// compositor lacks the protocol.
#include "virtual-pointer-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr std::uint32_t LeftButton = 0x110; // BTN_LEFT of linux/input-event-codes.h

struct Globals {
    xdg_activation_v1* activation = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        globals->activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemove};

void OnToken(void* data, xdg_activation_token_v1*, const char* token) {
    *static_cast<std::string*>(data) = token;
}

constexpr xdg_activation_token_v1_listener TokenListener = {OnToken};

int Fail(const char* message) {
    std::fprintf(stderr, "glyphory-e2e-wayland: %s\n", message);
    return 1;
}

int PrintToken(wl_display* display, const Globals& globals) {
    if (globals.activation == nullptr)
        return Fail("the compositor offers no xdg_activation_v1");
    std::string token;
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(globals.activation);
    xdg_activation_token_v1_add_listener(request, &TokenListener, &token);
    xdg_activation_token_v1_commit(request);
    while (token.empty() && wl_display_dispatch(display) >= 0) {
    }
    if (token.empty())
        return Fail("no token came");
    std::printf("%s\n", token.c_str());
    return 0;
}

int Click(wl_display* display, const Globals& globals, char** argv) {
    if (globals.pointers == nullptr)
        return Fail("the compositor offers no zwlr_virtual_pointer_manager_v1");
    const auto number = [](const char* text) {
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    };
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, nullptr);
    zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, number(argv[2]), number(argv[3]),
                                            number(argv[4]), number(argv[5]));
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    // The client under the pointer learns of it before the first press.
    ::usleep(100000);
    const unsigned long count = argv[6] != nullptr ? std::strtoul(argv[6], nullptr, 10) : 1;
    for (unsigned long click = 0; click < count; ++click) {
        for (const std::uint32_t state :
             {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
            zwlr_virtual_pointer_v1_button(pointer, 0, LeftButton, state);
            zwlr_virtual_pointer_v1_frame(pointer);
            wl_display_roundtrip(display);
        }
        ::usleep(300000);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool token = argc == 2 && std::strcmp(argv[1], "token") == 0;
    const bool click = (argc == 6 || argc == 7) && std::strcmp(argv[1], "click") == 0;
    if (!token && !click)
        return Fail("usage: glyphory-e2e-wayland token | click X Y WIDTH HEIGHT [COUNT]");
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return Fail("no Wayland display");
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip(display);
    const int result = token ? PrintToken(display, globals) : Click(display, globals, argv);
    wl_display_disconnect(display);
    return result;
}
