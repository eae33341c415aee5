# shellcheck shell=bash
# X11 helpers of the end-to-end sessions (sourced after lib.sh): a display of our own, windows
# found by title, their frames and place on the screen, real input through XTest (xdotool).

# Starts Xvfb on a free display and exports DISPLAY. The server picks the display itself and
# writes its number once it listens (-displayfd), so that sessions started side by side never
# take the same one.
x11_start_display() {
    local number="$work/x11-display"
    # -noreset: a server that resets when its last client leaves refuses connections for a
    # moment, and the program could start in that moment.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$number" >/dev/null 2>&1 &
    E2E_CLEANUP+=("kill $!")
    wait_for 10 test -s "$number" || e2e_fail "Xvfb did not start"
    DISPLAY=":$(head -n 1 "$number")"
    export DISPLAY
    wait_for 10 xdpyinfo || e2e_fail "Xvfb did not start"
}

# The visible window whose title matches the regular expression $1 (the first if several).
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
# (xwininfo without a window waits for a click: never call it so.)
is_viewable() { [[ -n $1 ]] && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
is_gone() { ! is_viewable "$1"; }

# The window $1's place on the screen, frame excluded: sets X, Y, WIDTH, HEIGHT.
window_geometry() {
    local info
    [[ -n $1 ]] || return 1
    info=$(xwininfo -id "$1") || return 1
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}

# The frame the window manager drew around $1: "left, right, top, bottom".
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p'; }

active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# //p' | xargs printf '%d\n'; }
# The top-most managed window.
top_window() {
    xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr ',' '\n' | tail -n 1 |
        xargs printf '%d\n'
}

# Clicks at (x, y) of the screen, $3 times (1).
click_at() { xdotool mousemove "$1" "$2" click --repeat "${3:-1}" --delay 200 1; }

# The whole screen, or the region X Y W H of it.
screenshot() {
    if (($# == 5)); then
        import -window root -crop "$4x$5+$2+$3" +repage "$1"
    else
        import -window root "$1"
    fi
}

# The frame extents and size hints of $1 as xprop shows them, for a failure's message.
describe_window() { xprop -id "$1" _NET_FRAME_EXTENTS WM_NORMAL_HINTS _MOTIF_WM_HINTS | tr '\n\t' '  '; }

# Logs the time, measured at the X server, from the key $1 (an X key name) that the focused
# window takes to its repainted list, over $2 rounds, as the figure named $3: a measure, not
# a check.
log_keystroke_latency() {
    local latency="$build_dir/bin/glyphory-e2e-latency"
    # shellcheck disable=SC2046 # the region's four numbers
    if [[ ! -x $latency ]]; then
        e2e_log "note: no $latency (Xlib's XTest was missing at build); no figure"
    elif "$latency" "$1" $(list_region) "$2" >"$work/latency.txt"; then
        e2e_log "$3: $(tr '\n' ' ' <"$work/latency.txt")"
    else
        e2e_log "note: the list did not change on the key $1; no $3"
    fi
}
