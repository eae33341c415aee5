#!/usr/bin/env bash
# Installs the Debian (bookworm) packages that building, testing, fuzzing and running Glyphory
# need. Silent when they are all present. As root it installs whatever is missing; otherwise it
# prints the command to run and exits 1, since it will not ask for a password on its own.
#
# GLYPHORY_EXTRA_DEPS adds packages (space-separated) to the list, e.g. to try out a new one.
set -euo pipefail

packages=(
    # Compilers and build tools; libclang-rt-14-dev holds libFuzzer and the sanitizer runtimes,
    # llvm-14 the llvm-symbolizer that turns sanitizer reports into file:line traces.
    build-essential cmake ninja-build g++ clang libclang-rt-14-dev llvm-14 clang-format
    # Unit tests and benchmarks.
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # The desktop window, its help and its screenshots under a virtual X server.
    qt6-base-dev qt6-base-dev-tools libgl-dev libjpeg-dev zlib1g-dev libchm-dev fp-utils fonts-liberation
    xvfb xauth
    # Qt's Wayland platform, so that the window runs as a native client in a Wayland session.
    qt6-wayland
    # glyphory-find's --regex: a linear-time engine, so that no pattern can make a search hang.
    libre2-dev
    # The end-to-end session: driving the window, reading it off the screen, and checking the
    # desktop files.
    xdotool x11-utils imagemagick tesseract-ocr tesseract-ocr-eng appstream
    # ... under an X11 window manager and under Wayland compositors (sway headless, weston),
    # with Wayland's own typing and screenshot tools.
    openbox sway weston xwayland wtype grim
    # ... under KDE Plasma's compositor (kwin_wayland, virtual) with its Breeze frames, driven
    # through its fake-input protocol, whose description the session's Wayland client is built
    # from.
    kwin-wayland breeze plasma-wayland-protocols
    # ... and under GNOME Shell (headless), driven through its own D-Bus services from Python
    # (GObject introspection), a second start launched from a GTK 3 window as a dock does.
    gnome-shell python3-gi gir1.2-gtk-3.0
    # A second start brings the window forward with the launcher's token: Qt's platform
    # interface (private headers) for its Wayland connection, the Wayland client library and
    # the xdg-activation protocol; on X11 the window manager's messages through xcb. The
    # session's own Wayland client uses them too.
    qt6-base-private-dev libwayland-dev wayland-protocols pkg-config libxcb1-dev
    # The end-to-end session's keystroke timer sends keys through XTest; python3 reads sway's
    # window tree (JSON).
    libxtst-dev python3
    # The end-to-end session reads the window's accessible tree as a screen reader does: the
    # accessibility bus and its registry (AT-SPI), on a session bus of its own, walked with
    # Debian's Python bindings.
    at-spi2-core dbus python3-pyatspi
    # ... and hears what the screen reader Orca says of it (its debug log; nothing is spoken).
    orca
    # The Debian package and its checks.
    lintian desktop-file-utils
    # ... built with debhelper (debian/), and its icon rendered from its SVG drawing by
    # resources/pictures/make-pictures.sh.
    debhelper librsvg2-bin
    # The word lists in /usr/share/dict that glyphory-lexicons is compiled from (dist/lexicons.tsv).
    wamerican wbritish wcanadian wfrench wspanish wngerman witalian wportuguese wbrazilian wdutch
    wpolish wswedish wdanish wnorwegian wcatalan wukrainian wbulgarian
)
# shellcheck disable=SC2206 # splitting the override on spaces is the point
packages+=(${GLYPHORY_EXTRA_DEPS:-})

# A package counts as present when it is installed or when an installed package provides it,
# as another vendor's build of a tool may provide the Debian package's name.
present() {
    dpkg-query -W -f '${db:Status-Abbrev}|${Package}|${Provides}\n' 2>/dev/null |
        awk -F'|' '
            substr($1, 2, 1) == "i" {
                print $2
                n = split($3, provided, ",")
                for (i = 1; i <= n; ++i) {
                    name = provided[i]
                    sub(/^ +/, "", name)
                    sub(/[ (].*$/, "", name)
                    if (name != "") print name
                }
            }'
}

missing_packages() {
    local -A have=()
    local name
    while read -r name; do
        have[$name]=1
    done < <(present)
    for name in "$@"; do
        [[ -n ${have[$name]:-} ]] || echo "$name"
    done
}

mapfile -t missing < <(missing_packages "${packages[@]}")
((${#missing[@]} == 0)) && exit 0

if ((EUID != 0)); then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

echo "Installing missing Debian packages: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get -q update
apt-get -q install -y --no-install-recommends "${missing[@]}" </dev/null

mapfile -t still_missing < <(missing_packages "${missing[@]}")
if ((${#still_missing[@]} != 0)); then
    echo "Still missing after apt-get install: ${still_missing[*]}" >&2
    exit 1
fi
