# shellcheck shell=bash
# KDE Plasma helpers of the end-to-end sessions (sourced after lib.sh): KWin (kwin_wayland with
# its virtual backend and XWayland) as an unprivileged user in a D-Bus session of its own, its
# windows and screenshots through its D-Bus interfaces (kwin.py), and real input through its
# fake-input protocol (glyphory-e2e-wayland), which KWin grants, as it grants Plasma's own
# launcher, to a program whose desktop entry asks for it.

KDE_USER=glyphory-kde

# Runs a command as the session's user with the session's environment.
as_user() {
    "${E2E_AS[@]}" env HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        WAYLAND_DISPLAY="$WAYLAND_DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" "$@"
}

# Starts KWin with one 1280 x 800 output and XWayland, and exports what its clients need
# (WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS, and KWIN_DISPLAY, XWayland's display). Where KWin is
# missing or does not come up the session is skipped (e2e_skip), not failed.
kde_start_kwin() {
    local kwin
    kwin=$(command -v kwin_wayland) || e2e_skip "kwin_wayland did not start: it is not installed"
    e2e_user "$KDE_USER"
    export HOME="$work/kde-home" XDG_RUNTIME_DIR="$work/kde-runtime"
    mkdir -p "$HOME/.local/share/applications" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # Copies the user can run wherever the build folder and the source tree are.
    input_client="$work/glyphory-e2e-wayland"
    install -m 755 "$e2e_wayland" "$input_client"
    install -m 755 "$here/kwin.py" "$work/kwin.py"
    # KWin lets a client use its fake input, and gives it activation tokens while another window
    # is active, when its desktop entry asks for the interfaces, as Plasma's launcher's does.
    cat >"$HOME/.local/share/applications/glyphory-e2e-wayland.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Glyphory end-to-end input
Exec=$(realpath "$input_client")
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_plasma_window_management
ENTRY
    ((${#E2E_AS[@]} == 0)) || chown -R "$KDE_USER": "$HOME" "$XDG_RUNTIME_DIR"
    # The installed binary carries a file capability (to raise its own limits) that a user in a
    # container may not take up: exec fails with "Operation not permitted". A copy has none.
    cp "$kwin" "$work/kwin_wayland"
    # Its own session bus, as a desktop session has, whose address the clients learn from a
    # file; the shell's exec makes the process id written KWin's own. The installed program's
    # desktop entry and icons where KWin looks for them, as if installed in /usr.
    (exec "${E2E_AS[@]}" env -i PATH="$PATH" HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        XDG_DATA_DIRS="$prefix/share:/usr/local/share:/usr/share" \
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 dbus-run-session -- sh -c \
        'echo "$$" >"$1/kwin.pid"; echo "$DBUS_SESSION_BUS_ADDRESS" >"$1/bus"; shift; exec "$@"' \
        sh "$XDG_RUNTIME_DIR" "$work/kwin_wayland" --virtual --width 1280 --height 800 --xwayland \
        >"$work/kwin.log" 2>&1) &
    kwin_session=$!
    E2E_CLEANUP+=("kde_stop_kwin")
    local deadline=$((SECONDS + 30)) status=1
    while ((status == 1 && SECONDS < deadline)); do
        kwin_up && status=0 || status=$?
        if ((status == 1)); then sleep 0.2; fi
    done
    if ((status == 2)); then
        wait "$kwin_session" && status=0 || status=$?
        e2e_skip "kwin_wayland did not start: it ended with status $status:" \
            "$(grep -v '^$' "$work/kwin.log" | tail -n 3 | tr '\n' ' ')"
    fi
    ((status == 0)) || e2e_skip "kwin_wayland did not start: no answer on its bus within 30 s"
    export WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
    # XWayland's display: KWin holds its lock file.
    wait_for 15 xwayland_display || e2e_fail "KWin started no XWayland"
    export KWIN_DISPLAY
    KWIN_DISPLAY=$(xwayland_display)
}

# 0 once KWin answers on its bus, 2 when it has ended, else 1.
kwin_up() {
    running "$kwin_session" || return 2
    [[ -S $XDG_RUNTIME_DIR/wayland-0 && -s $XDG_RUNTIME_DIR/bus ]] || return 1
    DBUS_SESSION_BUS_ADDRESS=$(cat "$XDG_RUNTIME_DIR/bus") WAYLAND_DISPLAY=wayland-0
    kwin windows >/dev/null 2>&1
}

# XWayland's display (":0"): KWin holds its lock file.
xwayland_display() {
    local lock pid
    pid=$(cat "$XDG_RUNTIME_DIR/kwin.pid") || return 1
    for lock in /tmp/.X*-lock; do
        [[ $(tr -d ' \n' <"$lock" 2>/dev/null) == "$pid" ]] || continue
        lock=${lock#/tmp/.X}
        echo ":${lock%-lock}"
        return 0
    done
    return 1
}

# Ends KWin (which ends XWayland) and its session bus; what does not go within five seconds is
# killed.
kde_stop_kwin() {
    local pid
    pid=$(cat "$XDG_RUNTIME_DIR/kwin.pid" 2>/dev/null) || pid=
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
    wait_for 5 ended "$kwin_session" || {
        [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
        kill -KILL "$kwin_session" 2>/dev/null
    }
    wait "$kwin_session" 2>/dev/null
}

kwin() { as_user /usr/bin/python3 "$work/kwin.py" "$@"; }

# The windows whose caption matches the regular expression $1, one a line, as JSON or as the
# fields named after it (kwin.py).
windows_named() { kwin windows "$@"; }
window_named() { windows_named "$@" | head -n 1 | grep .; }
no_window_named() { ! windows_named "$1" | grep -q .; }
window_active() { [[ $(window_named "$1" active) == true ]]; }

# Sets X, Y, WIDTH, HEIGHT to the place of the window titled $1 (KWin's frame excluded).
view_geometry() {
    # shellcheck disable=SC2034 # read by the session
    read -r X Y WIDTH HEIGHT <<<"$(window_named "$1" x y width height)"
    [[ -n $HEIGHT ]]
}

# Clicks at (x, y) of the screen, $3 times (1).
click_at() { as_user "$input_client" click "$1" "$2" 1280 800 "${3:-1}"; }
# Presses the keys named (glyphory-e2e-wayland keys) in turn.
press_keys() { as_user "$input_client" keys "$@"; }
# The whole screen, or the region X Y W H of it.
screenshot() {
    local picture=$1
    shift
    kwin screenshot "$@" >"$picture"
}
