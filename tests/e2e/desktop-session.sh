#!/usr/bin/env bash
# The installed program used as a person would, under a virtual X display: start it from the
# desktop entry's command, wait for its window, type a pattern and read the list off the
# screen, start it a second time and see the first come forward while the second ends, open
# help and see its window, close the program and see the help window close with it, and start
# again after the first run was killed.
#
# Usage: tests/e2e/desktop-session.sh [BUILD_DIR]     (needs Xvfb, xdotool, ImageMagick's
# import and tesseract, which scripts/install-deps.sh installs)
set -euo pipefail

build_dir=$(realpath "${1:-build}")
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    pkill -KILL -f "$work/prefix/" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "desktop-session: FAILED: $*" >&2
    for log in "$work"/glyphory-*.log; do
        [[ -s $log ]] && sed "s|^|desktop-session: ${log##*/}: |" "$log" >&2
    done
    [[ -n ${DISPLAY:-} ]] && import -window root "$work/failure.png" 2>/dev/null &&
        cp "$work/failure.png" "$build_dir/e2e-failure.png" &&
        echo "desktop-session: screenshot in $build_dir/e2e-failure.png" >&2
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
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

# A display, a home and a runtime folder of this session's own.
for display in $(seq 90 120); do
    [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]] || break
done
# -noreset: a server that resets when its last client leaves (xdpyinfo, below) refuses
# connections for a moment, and the program could start in that moment.
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
wait_for 10 xdpyinfo || fail "Xvfb did not start"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export PATH="$work/prefix/bin:$PATH"

# The command the desktop entry runs.
command=$(sed -n 's/^Exec=//p' "$work"/prefix/share/applications/*.desktop)
[[ $command == glyphory ]] || fail "the desktop entry runs '$command'"

window_of() { xdotool search --onlyvisible --name "^Glyphory - v" | head -n 1; }
# Starts the program from the work folder; its process id goes to $started.
start() {
    (cd "$work" && exec "$command" >"$work/glyphory-$1.log" 2>&1) &
    started=$!
}

echo "desktop-session: first start"
start 1
first=$started
wait_for 60 window_of || fail "no window"
window=$(window_of)
sleep 4 # the logo's three seconds

# Type a pattern into the edit box and read the list off the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
edit_x=$((X + WIDTH / 2)) edit_y=$((Y + HEIGHT - 55))
xdotool mousemove "$edit_x" "$edit_y" click 1
xdotool key --clearmodifiers End
for _ in $(seq 12); do xdotool key BackSpace; done
xdotool type --delay 60 'stain?r'
sleep 1
import -window "$window" "$work/list.png"
convert "$work/list.png" -crop "${WIDTH}x120+0+20" -resize 300% -colorspace Gray "$work/list-large.png"
tesseract "$work/list-large.png" "$work/list" >/dev/null 2>&1
grep -qi 'stainer' "$work/list.txt" || fail "the list does not read 'stainer': $(tr '\n' ' ' <"$work/list.txt")"
echo "desktop-session: the list reads: $(tr -s '\n' ' ' <"$work/list.txt")"

echo "desktop-session: second start"
start 2
second=$started
wait_for 10 bash -c "! kill -0 $second 2>/dev/null" || fail "the second start did not end"
wait "$second" || fail "the second start ended with an error"
[[ $(xdotool search --onlyvisible --name "^Glyphory - v" | wc -l) -eq 1 ]] || fail "two windows"
focused=$(xdotool getwindowfocus)
[[ $focused == "$window" ]] || xdotool search --onlyvisible --name "^Glyphory - v" | grep -qx "$focused" ||
    fail "the first window did not come forward"
kill -0 "$first" || fail "the first instance ended"

echo "desktop-session: help"
help_x=$((X + WIDTH - 50)) help_y=$((Y + HEIGHT - 20))
xdotool mousemove "$help_x" "$help_y" click 1
wait_for 10 xdotool search --onlyvisible --name "Glyphory Help" || fail "no help window"

echo "desktop-session: closing"
# The skin's close button stands at the title bar's right end.
xdotool mousemove $((X + WIDTH - 12)) $((Y + 11)) click 1
wait_for 10 bash -c "! kill -0 $first 2>/dev/null" || fail "the program did not end"
wait_for 5 bash -c '! xdotool search --onlyvisible --name "Glyphory Help"' ||
    fail "the help window outlived the program"

echo "desktop-session: a start after a kill"
start 3
killed=$started
wait_for 20 window_of || fail "no window for the third start"
kill -KILL "$killed"
wait "$killed" 2>/dev/null || true
wait_for 5 bash -c '! xdotool search --onlyvisible --name "^Glyphory - v"' || true
start 4
again=$started
wait_for 20 window_of || fail "a start after SIGKILL did not come up"
kill "$again"
wait "$again" 2>/dev/null || true

echo "desktop-session: passed"
