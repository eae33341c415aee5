#!/usr/bin/python3
"""What the end-to-end session asks of KWin on its session bus (run as KWin's user).

Usage:
  kwin.py windows [REGEX [FIELD...]]
                                  prints the windows whose caption matches REGEX, one a line,
                                  as JSON or as the FIELDs named (e.g. "x y width height")
  kwin.py each REGEX JAVASCRIPT   runs JAVASCRIPT for each window whose caption matches REGEX,
                                  the window being c (e.g. "c.minimized = true")
  kwin.py screenshot [X Y W H]    the whole screen, or a region of it, as a PNG on the output

A KWin script answers through print() only into KWin's own log; here it calls back instead,
through report(text), a method of this process on the bus, so each answer comes to its asker.
Screenshots come from KWin's ScreenShot2 interface, which KWin serves to anyone only with
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 in its environment; the raw pixels are written as a PNG
by ImageMagick. Exits 1 with a message when KWin does not answer within ten seconds.
"""

import json
import os
import subprocess
import sys
import tempfile
import threading

from gi.repository import Gio, GLib

KWIN = "org.kde.KWin"
TIMEOUT_MS = 10000

# The properties of each window the session checks, as KWin 5.27's scripts name them; x, y,
# width and height are those of the window's own surface, KWin's frame excluded.
WINDOWS_SCRIPT = """
var list = workspace.clientList();
var out = [];
for (var i = 0; i < list.length; ++i) {
    var c = list[i];
    if (!pattern.test(c.caption))
        continue;
    var g = c.bufferGeometry, f = c.frameGeometry;
    out.push(JSON.stringify({
        caption: c.caption, pid: c.pid, noBorder: c.noBorder, maximizable: c.maximizable,
        desktopFileName: c.desktopFileName, resourceClass: String(c.resourceClass),
        x11: typeof c.windowId == "number" && c.windowId != 0, active: c.active,
        minimized: c.minimized, demandsAttention: c.demandsAttention,
        resizeable: c.resizeable, stacking: c.stackingOrder,
        // The name of the icon KWin shows for it (from its desktop entry, else "wayland" or
        // "xorg"), as a script sees it: QVariant(QIcon, QIcon("name",...)).
        icon: (String(c.icon).match(/QIcon\("([^"]*)"/) || ["", ""])[1],
        x: g.x, y: g.y, width: g.width, height: g.height,
        frameX: f.x, frameY: f.y, frameWidth: f.width, frameHeight: f.height,
        // KWin's frame (title bar, borders) around the window's own surface, if any.
        framed: f.x != g.x || f.y != g.y || f.width != g.width || f.height != g.height}));
}
report(out.join("\\n"));
"""

EACH_SCRIPT = """
var list = workspace.clientList();
for (var i = 0; i < list.length; ++i) {
    var c = list[i];
    if (pattern.test(c.caption)) {
        %s
    }
}
"""

CALLBACK_XML = """
<node><interface name="example.brimvale.GlyphoryE2E">
  <method name="Report"><arg type="s" name="text" direction="in"/></method>
</interface></node>
"""


def fail(message):
    print("kwin.py: " + message, file=sys.stderr)
    sys.exit(1)


def call(bus, path, interface, method, args, reply):
    return bus.call_sync(KWIN, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, TIMEOUT_MS, None)


def run_script(bus, body):
    """Runs body as a KWin script with report(text) bound to a call back here; returns the
    text reported, or "" when the script reports nothing within a second of its run."""
    answer = []
    loop = GLib.MainLoop()

    def on_call(_bus, _sender, _path, _interface, _method, params, invocation):
        answer.append(params.unpack()[0])
        invocation.return_value(None)
        loop.quit()

    node = Gio.DBusNodeInfo.new_for_xml(CALLBACK_XML)
    bus.register_object("/report", node.interfaces[0], on_call, None, None)
    me = bus.get_unique_name()
    prelude = ('function report(text) { callDBus("%s", "/report", '
               '"example.brimvale.GlyphoryE2E", "Report", String(text)); }\n' % me)
    plugin = "glyphory-e2e-%d" % os.getpid()
    with tempfile.NamedTemporaryFile("w", suffix=".js") as script:
        script.write(prelude + "try {\n" + body + "\nreport('');\n"
                     "} catch (error) { report('error: ' + error); }\n")
        script.flush()
        os.chmod(script.name, 0o644)
        number = call(bus, "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                      GLib.Variant("(ss)", (script.name, plugin)), "(i)").unpack()[0]
        if number < 0:
            fail("KWin did not load the script")
        # KWin 5.27 puts each loaded script at /<number>.
        call(bus, "/%d" % number, "org.kde.kwin.Script", "run", None, "()")
        GLib.timeout_add(TIMEOUT_MS, loop.quit)
        loop.run()
        call(bus, "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
             GLib.Variant("(s)", (plugin,)), "(b)")
    if not answer:
        fail("the KWin script did not answer")
    return answer[0]


def screenshot(bus, area):
    reader, writer = os.pipe()
    chunks = []
    drain = threading.Thread(target=lambda: chunks.extend(iter(
        lambda: os.read(reader, 1 << 20), b"")))
    drain.start()
    fds = Gio.UnixFDList.new_from_array([writer])
    options = {"native-resolution": GLib.Variant("b", True)}
    if area:
        method, signature, args = "CaptureArea", "(iiuua{sv}h)", (*area, options, 0)
    else:
        method, signature, args = "CaptureWorkspace", "(a{sv}h)", (options, 0)
    try:
        result, _ = bus.call_with_unix_fd_list_sync(
            KWIN, "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", method,
            GLib.Variant(signature, args), GLib.VariantType("(a{sv})"),
            Gio.DBusCallFlags.NONE, TIMEOUT_MS, fds, None)
    finally:
        # KWin holds its own copy of the descriptor; ours closed, the pipe ends with its.
        os.close(writer)
    drain.join(TIMEOUT_MS / 1000)
    os.close(reader)
    info = result.unpack()[0]
    width, height, stride = info["width"], info["height"], info["stride"]
    pixels = b"".join(chunks)
    if len(pixels) < stride * height:
        fail("the screenshot came short: %d of %d bytes" % (len(pixels), stride * height))
    # QImage's 32-bit formats, on this little-endian machine: B, G, R, A in memory.
    rows = b"".join(pixels[row * stride:row * stride + width * 4] for row in range(height))
    subprocess.run(["convert", "-size", "%dx%d" % (width, height), "-depth", "8", "bgra:-",
                    "-alpha", "off", "png:-"], input=rows, check=True)


def field(value):
    return str(value).lower() if isinstance(value, bool) else str(value)


USAGE = "usage: kwin.py windows [REGEX [FIELD...]] | each REGEX JAVASCRIPT | screenshot [X Y W H]"


def main():
    args = sys.argv[1:]
    command = args[0] if args else ""
    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        if command == "windows":
            pattern = json.dumps(args[1] if len(args) > 1 else "")
            text = run_script(bus, "var pattern = new RegExp(%s);\n%s" % (pattern, WINDOWS_SCRIPT))
            for line in filter(None, text.split("\n")):
                window = json.loads(line)
                print(" ".join(field(window[name]) for name in args[2:]) if len(args) > 2 else line)
        elif command == "each" and len(args) == 3:
            run_script(bus, "var pattern = new RegExp(%s);\n%s" % (json.dumps(args[1]),
                                                                    EACH_SCRIPT % args[2]))
        elif command == "screenshot" and len(args) in (1, 5):
            screenshot(bus, tuple(int(n) for n in args[1:]))
        else:
            fail(USAGE)
    except GLib.Error as error:
        fail(error.message)
    return 0


if __name__ == "__main__":
    sys.exit(main())
