#!/usr/bin/python3
"""A person at a GNOME Shell session, for the end-to-end session: real keys and pointer
through Mutter's remote desktop (a virtual keyboard and pointer of the seat), screenshots
through the shell's screenshot service, the window list through its introspection service.

Runs for the whole session, so that one virtual keyboard stays (the shell takes the focus
colours from a window when the last keyboard goes), reading one command a line from its
input and answering each with one line, "ok [RESULT]" or "error MESSAGE":
    key NAME...       taps the keys named (keysym names; "Shift+Tab" holds Shift)
    type TEXT         types the text, a key for each character
    click X Y [N]     clicks at (X, Y) of the screen N times (1)
    shot FILE [X Y W H]  the screen, or the region, to the PNG FILE (the shell writes it)
    windows           the windows as JSON: id, title, focus, hidden, width, height
    overview          whether the shell shows its overview: true or false
"""

import ctypes
import json
import sys
import time

from gi.repository import Gio, GLib

SCREEN = (1280, 800)
BUTTON_LEFT = 0x110  # BTN_LEFT of linux/input-event-codes.h
# A key held shorter than the repeat delay, and time between keys for the window to keep up.
KEY_GAP = 0.03

xkb = ctypes.CDLL("libxkbcommon.so.0")
xkb.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
xkb.xkb_utf32_to_keysym.argtypes = [ctypes.c_uint32]
xkb.xkb_utf32_to_keysym.restype = ctypes.c_uint32

bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(name, path, interface, method, args=None, timeout=20000):
    return bus.call_sync(name, path, interface, method, args, None,
                         Gio.DBusCallFlags.NONE, timeout, None)


def wait_for_names(names, seconds):
    # The shell's services come some seconds after its Wayland socket.
    deadline = time.monotonic() + seconds
    for name in names:
        while not call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                       "NameHasOwner", GLib.Variant("(s)", (name,))).unpack()[0]:
            if time.monotonic() > deadline:
                raise RuntimeError("no %s on the session bus in %d s" % (name, seconds))
            time.sleep(0.2)


def own(name):
    # The shell answers only the callers that own a name of its allow-lists.
    call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
         "RequestName", GLib.Variant("(su)", (name, 4)))


class Seat:
    """A remote desktop session: a keyboard and a pointer that the seat sees as devices."""

    INTERFACE = "org.gnome.Mutter.RemoteDesktop.Session"

    def __init__(self):
        self.path = call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                         "org.gnome.Mutter.RemoteDesktop", "CreateSession").unpack()[0]
        self.session("Start")
        # A new keyboard loses its first key.
        self.keysym(xkb.xkb_keysym_from_name(b"Shift_L", 0))

    def session(self, method, signature=None, *args):
        call("org.gnome.Mutter.RemoteDesktop", self.path, self.INTERFACE, method,
             GLib.Variant(signature, args) if signature else None)

    def keysym(self, keysym, state=None):
        for pressed in ([True, False] if state is None else [state]):
            self.session("NotifyKeyboardKeysym", "(ub)", keysym, pressed)
            time.sleep(KEY_GAP)

    def key(self, combination):
        held = []
        for name in combination.split("+"):
            keysym = xkb.xkb_keysym_from_name(name.encode(), 0)
            if keysym == 0:
                raise ValueError("no key named %r" % name)
            held.append(keysym)
        for keysym in held[:-1]:
            self.keysym(keysym, True)
        self.keysym(held[-1])
        for keysym in reversed(held[:-1]):
            self.keysym(keysym, False)

    def type(self, text):
        for char in text:
            self.keysym(xkb.xkb_utf32_to_keysym(ord(char)))

    def click(self, x, y, count=1):
        # Relative moves only (absolute ones need a screen cast): to the bottom-right corner
        # (the top-left one opens the overview), then there.
        width, height = SCREEN
        self.session("NotifyPointerMotionRelative", "(dd)", 2.0 * width, 2.0 * height)
        self.session("NotifyPointerMotionRelative", "(dd)", float(x - width + 1),
                     float(y - height + 1))
        time.sleep(0.05)
        for _ in range(count):
            for pressed in (True, False):
                self.session("NotifyPointerButton", "(ib)", BUTTON_LEFT, pressed)
                time.sleep(0.05)
            time.sleep(0.15)


def shot(path, *region):
    if region:
        x, y, w, h = (int(v) for v in region)
        method, args = "ScreenshotArea", GLib.Variant("(iiiibs)", (x, y, w, h, False, path))
    else:
        method, args = "Screenshot", GLib.Variant("(bbs)", (False, False, path))
    done, _ = call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                   "org.gnome.Shell.Screenshot", method, args).unpack()
    if not done:
        raise RuntimeError("the shell took no screenshot")


def overview():
    shown = call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                 GLib.Variant("(ss)", ("org.gnome.Shell", "OverviewActive"))).unpack()[0]
    return "true" if shown else "false"


def windows():
    found = call("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect",
                 "org.gnome.Shell.Introspect", "GetWindows").unpack()[0]
    return [{"id": key, "title": value.get("title", ""), "focus": value["has-focus"],
             "hidden": value["is-hidden"], "width": value["width"], "height": value["height"]}
            for key, value in sorted(found.items())]


def main():
    wait_for_names(["org.gnome.Mutter.RemoteDesktop", "org.gnome.Shell.Screenshot",
                    "org.gnome.Shell.Introspect"], 60)
    own("org.gnome.Screenshot")
    own("org.freedesktop.impl.portal.desktop.gnome")
    seat = Seat()
    print("ok ready", flush=True)
    for line in sys.stdin:
        command, _, rest = line.rstrip("\n").partition(" ")
        try:
            if command == "key":
                for combination in rest.split():
                    seat.key(combination)
                answer = ""
            elif command == "type":
                seat.type(rest)
                answer = ""
            elif command == "click":
                seat.click(*(int(v) for v in rest.split()))
                answer = ""
            elif command == "shot":
                shot(*rest.split())
                answer = ""
            elif command == "overview":
                answer = overview()
            elif command == "windows":
                answer = json.dumps(windows())
            else:
                raise ValueError("unknown command %r" % command)
            print(("ok " + answer).rstrip(), flush=True)
        except (GLib.Error, ValueError, RuntimeError, TypeError) as error:
            print("error %s" % str(error).replace("\n", " "), flush=True)


if __name__ == "__main__":
    main()
