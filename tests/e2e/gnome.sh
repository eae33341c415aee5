# shellcheck shell=bash
# GNOME helpers of the end-to-end sessions (sourced after lib.sh): gnome-shell headless on
# Wayland as an unprivileged user, and a person at it through gnome-remote.py (real keys and
# pointer through Mutter's remote desktop, screenshots, the window list).
#
# gnome-shell wants a system bus, and it asks systemd and logind for its session where
# /run/systemd/seats exists, which fails without them: it gets a system bus of its own and, on
# a machine with that folder, runs in a mount namespace of its own with empty /run/systemd and
# /run/dbus, so that the machine is left as it is.

GNOME_USER=glyphory-gnome

# Runs a command as the session's user with the session's environment.
as_gnome_user() {
    "${E2E_AS[@]}" env HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        XDG_CONFIG_HOME="$HOME/.config" WAYLAND_DISPLAY="${WAYLAND_DISPLAY:-}" \
        DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-}" GSETTINGS_BACKEND=keyfile "$@"
}

# Starts gnome-shell with one 1280 x 800 virtual monitor and exports what its clients need
# (WAYLAND_DISPLAY, DBUS_SESSION_BUS_ADDRESS). Returns 1 with the reason in $gnome_missing
# where it cannot start here.
gnome_start_shell() {
    local user_id group_id tool
    for tool in gnome-shell setpriv dbus-run-session; do
        command -v "$tool" >/dev/null || { gnome_missing="no $tool installed" && return 1; }
    done
    (($(id -u) == 0)) || { gnome_missing="the session runs as root, to make its user" && return 1; }
    id "$GNOME_USER" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$GNOME_USER" || e2e_fail "cannot make the user $GNOME_USER"
    user_id=$(id -u "$GNOME_USER") group_id=$(id -g "$GNOME_USER")
    # setpriv runs the program in its own place, so that its process id is the program's.
    E2E_AS=(setpriv "--reuid=$user_id" "--regid=$group_id" --clear-groups)
    export HOME="$work/gnome-home" XDG_RUNTIME_DIR="$work/gnome-runtime"
    mkdir -p "$HOME/.config/glib-2.0/settings" "$XDG_RUNTIME_DIR" "$work/gnome-shots"
    chmod 700 "$XDG_RUNTIME_DIR"
    # The shell's settings from a file rather than dconf: no banners (the one saying that the
    # screen cannot be locked would come and go over the windows), no animations, no hot
    # corner under the pointer's moves, and a Spanish keyboard, which has a key for ñ and a
    # dead acute (the shell's keys are those of its keyboard: it sends no other letters).
    cat >"$HOME/.config/glib-2.0/settings/keyfile" <<'SETTINGS'
[org/gnome/desktop/input-sources]
sources=[('xkb', 'es')]

[org/gnome/desktop/interface]
enable-animations=false
enable-hot-corners=false

[org/gnome/desktop/notifications]
show-banners=false
SETTINGS
    chown -R "$GNOME_USER": "$HOME" "$XDG_RUNTIME_DIR" "$work/gnome-shots"
    local namespace=() hide=false system_bus="unix:path=$work/gnome-system-bus"
    if [[ -e /run/systemd/seats ]]; then
        command -v unshare >/dev/null || { gnome_missing="no unshare installed" && return 1; }
        namespace=(unshare -m --propagation private) hide=true
    fi
    cat >"$work/gnome-shell.sh" <<SHELL
if $hide; then
    mount -t tmpfs tmpfs /run/systemd || exit 1
    ! [ -d /run/dbus ] || mount -t tmpfs tmpfs /run/dbus || exit 1
fi
dbus-daemon --system --fork --nopidfile --print-pid=1 --address="$system_bus" \
    >"$work/gnome-system-bus.pid" || exit 1
exec ${E2E_AS[*]} env HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    XDG_CONFIG_HOME="$HOME/.config" GSETTINGS_BACKEND=keyfile DBUS_SYSTEM_BUS_ADDRESS="$system_bus" \
    dbus-run-session -- sh -c 'echo "\$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/bus-address"
        echo \$\$ >"$XDG_RUNTIME_DIR/shell.pid"
        exec gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800'
SHELL
    (exec "${namespace[@]}" bash "$work/gnome-shell.sh" >"$work/gnome-shell.log" 2>&1) &
    gnome_run=$!
    # The shell ends its session's services when it ends; the system bus is ours to end, and
    # whatever of the session outlived them goes too.
    E2E_CLEANUP+=("gnome_stop_shell")
    wait_for 60 gnome_shell_up_or_ended
    if ended "$gnome_run" || ! gnome_shell_up; then
        gnome_missing="$(running "$gnome_run" && echo "no Wayland socket in 60 s" ||
            echo "it ended"): $(grep -v '^ *$' "$work/gnome-shell.log" | tail -n 3 | tr '\n' ' ')"
        return 1
    fi
    export WAYLAND_DISPLAY=wayland-0
    DBUS_SESSION_BUS_ADDRESS=$(cat "$XDG_RUNTIME_DIR/bus-address")
    export DBUS_SESSION_BUS_ADDRESS
    gnome_start_person || e2e_fail "no remote desktop on the shell: $(cat "$work/gnome-remote.log")"
    # The shell opens on its overview once started up: the person leaves it for the desktop.
    if wait_for 20 overview_shown; then
        gnome_do key Escape || e2e_fail "Escape did not reach the shell"
        wait_for 5 overview_gone || e2e_fail "Escape did not leave the overview"
    else
        e2e_log "note: the shell did not open on its overview"
    fi
}

gnome_shell_up() { [[ -S $XDG_RUNTIME_DIR/wayland-0 && -s $XDG_RUNTIME_DIR/bus-address ]]; }
gnome_shell_up_or_ended() { gnome_shell_up || ended "$gnome_run"; }

gnome_stop_shell() {
    local pid
    [[ -n ${gnome_person:-} ]] && exec {gnome_in}>&- {gnome_out}<&- && stop "$gnome_person"
    pid=$(cat "$XDG_RUNTIME_DIR/shell.pid" 2>/dev/null) && kill "$pid" 2>/dev/null
    wait_for 10 ended "$gnome_run"
    pid=$(cat "$work/gnome-system-bus.pid" 2>/dev/null) && kill "$pid" 2>/dev/null
    wait_for 10 gnome_session_gone
    for pid in $(gnome_session_processes); do
        echo "$SESSION: ended what outlived the shell: $(ps -o cmd= -p "$pid")"
        kill -KILL "$pid" 2>/dev/null
    done
}

# The processes of this session (another may run beside it as the same user): those of its
# user whose environment names its runtime folder, those that ended and wait for their parent
# aside.
gnome_session_processes() {
    local pid
    for pid in $(ps -u "$GNOME_USER" -o pid=,stat= | awk '$2 !~ /^Z/ { print $1 }'); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
            grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && echo "$pid"
    done
}
gnome_session_gone() { [[ -z $(gnome_session_processes) ]]; }

# The person at the shell: gnome-remote.py, fed one command a line through a pipe, answering
# each with a line through another.
gnome_start_person() {
    local answer
    install -m 755 "$(dirname "${BASH_SOURCE[0]}")/gnome-remote.py" "$work/"
    mkfifo -m 666 "$work/gnome-in" "$work/gnome-out"
    (exec "${E2E_AS[@]}" env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        /usr/bin/python3 "$work/gnome-remote.py" <"$work/gnome-in" >"$work/gnome-out" \
        2>"$work/gnome-remote.log") &
    gnome_person=$!
    # A person gone makes the next command fail, rather than end the session by SIGPIPE.
    trap '' PIPE
    exec {gnome_in}>"$work/gnome-in" {gnome_out}<"$work/gnome-out"
    read -r -t 70 answer <&"$gnome_out" && [[ $answer == "ok ready" ]]
}

# Sends a command to the person (gnome-remote.py) and prints its answer's result; fails with
# its error.
gnome_do() {
    local answer
    echo "$*" >&"$gnome_in"
    read -r -t 30 answer <&"$gnome_out" || { echo "no answer to $1" >&2 && return 1; }
    [[ $answer == ok* ]] || { echo "$answer" >&2 && return 1; }
    answer=${answer#ok}
    [[ -z $answer ]] || echo "${answer# }"
}

overview_shown() { [[ $(gnome_do overview) == true ]]; }
overview_gone() { [[ $(gnome_do overview) == false ]]; }

# The shown windows whose title matches the regular expression $1 (the hidden, minimized, ones
# with $2 "hidden"), one a line: "id focused width height".
windows_named() {
    gnome_do windows | python3 -c '
import json, re, sys
pattern = re.compile(sys.argv[1])
for window in json.load(sys.stdin):
    if pattern.search(window["title"]) and window["hidden"] == (sys.argv[2] == "hidden"):
        print(window["id"], str(window["focus"]).lower(), window["width"], window["height"])
' "$1" "${2:-shown}"
}
window_named() { windows_named "$1" | head -n 1 | grep .; }
no_window_named() { ! windows_named "$1" | grep -q . && ! windows_named "$1" hidden | grep -q .; }
window_focused() { windows_named "$1" | grep -q ' true '; }
window_minimized() { windows_named "$1" hidden | grep -q .; }

# Clicks at (x, y) of the screen, $3 times (1).
click_at() { gnome_do click "$1" "$2" "${3:-1}"; }
# The shell writes the picture as the session's user, into a folder of that user's.
screenshot() {
    local file="$work/gnome-shots/shot.png"
    rm -f "$file"
    if (($# == 5)); then
        gnome_do shot "$file" "$2" "$3" "$4" "$5"
    else
        gnome_do shot "$file"
    fi && cp "$file" "$1"
}

# Sets X, Y, WIDTH, HEIGHT to the box of what is painted over the empty desktop
# ($work/desktop.png, taken before), the top bar (its clock) left out.
painted_box() {
    local box
    screenshot "$work/screen.png" || return 1
    box=$(convert "$work/desktop.png" "$work/screen.png" -crop 1280x760+0+40 +repage \
        -compose difference -composite -colorspace Gray -threshold 4% -format '%@' info:)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    WIDTH=${BASH_REMATCH[1]} HEIGHT=${BASH_REMATCH[2]}
    X=${BASH_REMATCH[3]} Y=$((BASH_REMATCH[4] + 40))
    ((WIDTH > 1 && HEIGHT > 1))
}
