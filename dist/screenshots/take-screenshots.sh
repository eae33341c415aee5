#!/usr/bin/env bash
# Takes the screenshots that the AppStream metainfo shows: the installed program on a virtual X
# display, at device pixel ratio 2 as on a desktop scaled to 200 %, so that they stay sharp where
# software centres show them large. No window manager runs: the pictures show the window as it
# draws itself, its skin's title bar included, with no frame of a manager's around it.
#
#   word-list.png   the seven-letter words that the rack "stainer" spells
#   promo.png       the promotional picture, shown by the skin's picture button
#
# Usage: dist/screenshots/take-screenshots.sh [BUILD_DIR] [OUT_DIR]
#        (defaults: build and this script's folder; needs Xvfb, xdotool, ImageMagick)
# Look at the pictures before committing them.
set -euo pipefail

build_dir=$(realpath "${1:-build}")
out=$(realpath "${2:-$(dirname "$0")}")
scale=2
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "take-screenshots: FAILED: $*" >&2
    exit 1
}

wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null

for display in $(seq 130 160); do
    [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]] || break
done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
wait_for 10 xdpyinfo || fail "Xvfb did not start"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

QT_SCALE_FACTOR=$scale "$work/prefix/bin/glyphory" >"$work/glyphory.log" 2>&1 &
program=$!
pids+=("$program")
window_of() { xdotool search --onlyvisible --name "^Glyphory - v" | head -n 1; }
wait_for 60 window_of || fail "no window: $(cat "$work/glyphory.log")"
window=$(window_of)
sleep 4 # the logo's three seconds

# The desktop entry names the window's class, so that docks group the window with the entry.
wm_class=$(xprop -id "$window" WM_CLASS | sed 's/.*= "\(.*\)", "\(.*\)"/\2/')
startup_class=$(sed -n 's/^StartupWMClass=//p' \
    "$work"/prefix/share/applications/example.brimvale.Glyphory.desktop)
[[ $wm_class == "$startup_class" ]] ||
    fail "the window's class is '$wm_class', the desktop entry's StartupWMClass '$startup_class'"

eval "$(xdotool getwindowgeometry --shell "$window")"
# In logical pixels the edit box lies 55 above the window's bottom; the step-up button's centre
# 152 from the left edge and 19 above the bottom; the picture button's centre 47 from the
# right edge and 10 below the top.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 55 * scale)) click 1
xdotool key --clearmodifiers End
for _ in $(seq 12); do xdotool key BackSpace; done
xdotool type --delay 60 'stainer'
sleep 1
# Five steps up the shortest length: the list shows the seven-letter words.
for _ in $(seq 5); do
    xdotool mousemove $((X + 152 * scale)) $((Y + HEIGHT - 19 * scale)) click 1
    sleep 0.3
done
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 55 * scale)) click 1 # the focus back
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) # no hover highlight on a control
sleep 0.5
import -window "$window" "PNG24:$work/word-list.png"

xdotool mousemove $((X + WIDTH - 47 * scale)) $((Y + 10 * scale)) click 1
sleep 1
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.5
import -window "$window" "PNG24:$work/promo.png"

for picture in word-list promo; do
    convert "$work/$picture.png" -strip "$out/$picture.png"
done
echo "take-screenshots: $(cd "$out" && identify word-list.png promo.png)"
