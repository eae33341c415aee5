#!/usr/bin/python3
"""A launcher as a desktop's dock is one, for the end-to-end session: a window filling the
screen with one button that starts the desktop entry given as the first argument through
GTK's launch context, which asks the compositor for an activation token tied to the click and
hands it to the program started. Prints "shown" once its window is up, "launched TOKEN" when it
started the program and "ended STATUS" when that ended."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gio, GLib, Gtk  # noqa: E402


def say(text):
    print(text, flush=True)


def launch(_button, entry):
    context = Gdk.Display.get_default().get_app_launch_context()
    def launched(_context, _info, platform_data):
        token = platform_data.lookup_value("startup-notification-id", None)
        say("launched %s" % (token.get_string() if token else ""))

    context.connect("launched", launched)

    def started(_info, pid, _data):
        GLib.child_watch_add(GLib.PRIORITY_DEFAULT, pid,
                             lambda _pid, status: say("ended %d" % (status >> 8)))

    entry.launch_uris_as_manager([], context, GLib.SpawnFlags.SEARCH_PATH |
                                 GLib.SpawnFlags.DO_NOT_REAP_CHILD, None, None, started, None)


def main():
    entry = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
    if entry is None:
        say("no desktop entry %s" % sys.argv[1])
        return 1
    window = Gtk.Window(title="Launcher")
    button = Gtk.Button(label="Start " + entry.get_name())
    button.connect("clicked", launch, entry)
    window.add(button)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *_: say("shown"))
    window.set_default_size(1280, 800)
    window.maximize()
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
