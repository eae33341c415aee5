// What a Wayland session with no input devices lacks for the end-to-end session, through the
// compositor's own protocols:
//   glyphory-e2e-wayland token                 prints an xdg-activation token, as a launcher
//                                              gets one to hand to the program it starts
//   glyphory-e2e-wayland click X Y WIDTH HEIGHT [COUNT]
//                                              moves a pointer to (X, Y) of an output layout
//                                              of WIDTH x HEIGHT and clicks the left button
//                                              there COUNT times (1), 0.3 s apart
//   glyphory-e2e-wayland keys KEY...           presses and releases each key in turn, 40 ms
//                                              apart: a to z, Return, BackSpace, End, Home,
//                                              Delete, Escape, Tab, space, Up, Down, F10
//   glyphory-e2e-wayland hold                  keeps a keyboard and a pointer on the seat
//                                              until it is ended
// The pointer is the virtual pointer (wlroots) where the compositor offers it, else KWin's fake
// input, which alone gives keys and held devices. Needs WAYLAND_DISPLAY (and XDG_RUNTIME_DIR) of
// the compositor. Exit 1 with a message when the compositor lacks the protocol.
#include "virtual-pointer-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#if __has_include("fake-input-client-protocol.h")
#include "fake-input-client-protocol.h"
#endif

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <algorithm>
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
#if __has_include("fake-input-client-protocol.h")
    org_kde_kwin_fake_input* fakeInput = nullptr;
#endif
};

#if __has_include("fake-input-client-protocol.h")
// Absolute motion came in version 3, keys in 4.
constexpr std::uint32_t FakeInputVersion = 4;
#endif

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              [[maybe_unused]] std::uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        globals->activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
#if __has_include("fake-input-client-protocol.h")
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
             version >= FakeInputVersion)
        globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, FakeInputVersion));
#endif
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

std::uint32_t Number(const char* text) {
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

// The pause between two clicks, and before the first: the client under the pointer learns of it
// before the first press.
constexpr useconds_t ClickPause = 300000;
constexpr useconds_t PointerSettles = 100000;

int ClickWithVirtualPointer(wl_display* display, zwlr_virtual_pointer_manager_v1* pointers,
                            char** argv, std::uint32_t count) {
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, nullptr);
    zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, Number(argv[2]), Number(argv[3]),
                                            Number(argv[4]), Number(argv[5]));
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    ::usleep(PointerSettles);
    for (std::uint32_t click = 0; click < count; ++click) {
        for (const std::uint32_t state :
             {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
            zwlr_virtual_pointer_v1_button(pointer, 0, LeftButton, state);
            zwlr_virtual_pointer_v1_frame(pointer);
            wl_display_roundtrip(display);
        }
        ::usleep(ClickPause);
    }
    return 0;
}

#if __has_include("fake-input-client-protocol.h")
// KWin takes fake input only from a client that says who it is (and, unless it runs with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1, only from one whose desktop entry asks for it).
org_kde_kwin_fake_input* FakeInput(wl_display* display, const Globals& globals) {
    if (globals.fakeInput != nullptr) {
        org_kde_kwin_fake_input_authenticate(globals.fakeInput, "glyphory-e2e-wayland",
                                             "the end-to-end session's input");
        wl_display_roundtrip(display);
    }
    return globals.fakeInput;
}

int ClickWithFakeInput(wl_display* display, org_kde_kwin_fake_input* input, char** argv,
                       std::uint32_t count) {
    org_kde_kwin_fake_input_pointer_motion_absolute(
        input, wl_fixed_from_int(static_cast<int>(Number(argv[2]))),
        wl_fixed_from_int(static_cast<int>(Number(argv[3]))));
    wl_display_roundtrip(display);
    ::usleep(PointerSettles);
    for (std::uint32_t click = 0; click < count; ++click) {
        for (const std::uint32_t state :
             {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
            org_kde_kwin_fake_input_button(input, LeftButton, state);
            wl_display_roundtrip(display);
        }
        ::usleep(ClickPause);
    }
    return 0;
}

// The evdev code of a key by its keysym's name, or 0.
std::uint32_t KeyCode(const std::string& name) {
    static constexpr std::uint32_t Letters[] = {
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    static constexpr struct {
        const char* name;
        std::uint32_t code;
    } Named[] = {{"Return", KEY_ENTER},  {"BackSpace", KEY_BACKSPACE},
                 {"End", KEY_END},       {"Home", KEY_HOME},
                 {"Delete", KEY_DELETE}, {"Escape", KEY_ESC},
                 {"Tab", KEY_TAB},       {"space", KEY_SPACE},
                 {"Up", KEY_UP},         {"Down", KEY_DOWN},
                 {"F10", KEY_F10}};
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return Letters[name[0] - 'a'];
    const auto* found = std::find_if(std::begin(Named), std::end(Named),
                                     [&](const auto& key) { return name == key.name; });
    return found != std::end(Named) ? found->code : 0;
}

int TypeKeys(wl_display* display, org_kde_kwin_fake_input* input, int count, char** names) {
    for (int i = 0; i < count; ++i)
        if (KeyCode(names[i]) == 0)
            return Fail((std::string("no key named ") + names[i]).c_str());
    // The seat gains this client's keyboard, and the focused client binds it, before the first
    // key.
    ::usleep(ClickPause);
    for (int i = 0; i < count; ++i) {
        for (const std::uint32_t state :
             {WL_KEYBOARD_KEY_STATE_PRESSED, WL_KEYBOARD_KEY_STATE_RELEASED}) {
            org_kde_kwin_fake_input_keyboard_key(input, KeyCode(names[i]), state);
            wl_display_roundtrip(display);
        }
        ::usleep(40000);
    }
    return 0;
}
#endif

int Click(wl_display* display, const Globals& globals, char** argv) {
    const std::uint32_t count = argv[6] != nullptr ? Number(argv[6]) : 1;
    if (globals.pointers != nullptr)
        return ClickWithVirtualPointer(display, globals.pointers, argv, count);
#if __has_include("fake-input-client-protocol.h")
    if (org_kde_kwin_fake_input* input = FakeInput(display, globals))
        return ClickWithFakeInput(display, input, argv, count);
#endif
    return Fail("the compositor offers no zwlr_virtual_pointer_manager_v1 nor fake input");
}

int Keys([[maybe_unused]] wl_display* display, [[maybe_unused]] const Globals& globals,
         [[maybe_unused]] int count, [[maybe_unused]] char** names) {
#if __has_include("fake-input-client-protocol.h")
    if (org_kde_kwin_fake_input* input = FakeInput(display, globals))
        return TypeKeys(display, input, count, names);
#endif
    return Fail("the compositor offers no org_kde_kwin_fake_input (version 4)");
}

// A device the compositor keeps while this client lives: without one a headless seat has no
// keyboard, and a window it focuses draws itself inactive.
int Hold([[maybe_unused]] wl_display* display, [[maybe_unused]] const Globals& globals) {
#if __has_include("fake-input-client-protocol.h")
    if (FakeInput(display, globals) != nullptr) {
        while (wl_display_dispatch(display) >= 0) {
        }
        return 0;
    }
#endif
    return Fail("the compositor offers no org_kde_kwin_fake_input (version 4)");
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc >= 2 ? argv[1] : "";
    const bool known = (command == "token" && argc == 2) || (command == "hold" && argc == 2) ||
                       (command == "click" && (argc == 6 || argc == 7)) ||
                       (command == "keys" && argc >= 3);
    if (!known)
        return Fail("usage: glyphory-e2e-wayland token | click X Y WIDTH HEIGHT [COUNT] | "
                    "keys KEY... | hold");
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return Fail("no Wayland display");
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip(display);
    int result = 0;
    if (command == "token")
        result = PrintToken(display, globals);
    else if (command == "click")
        result = Click(display, globals, argv);
    else if (command == "keys")
        result = Keys(display, globals, argc - 2, argv + 2);
    else
        result = Hold(display, globals);
    wl_display_disconnect(display);
    return result;
}
