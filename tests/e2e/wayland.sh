# shellcheck shell=bash
# Wayland helpers of the end-to-end sessions (sourced after lib.sh): sway with its headless
# backend as an unprivileged user (sway refuses root; as root the session makes a user for
# it), its window tree, real input through the virtual-keyboard (wtype) and virtual-pointer
# (glyphory-e2e-wayland) protocols, and screenshots with grim.

WAYLAND_USER=glyphory-e2e

# Runs a command as the session's user with the session's environment.
as_user() {
    "${E2E_AS[@]}" env HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        WAYLAND_DISPLAY="${WAYLAND_DISPLAY:-}" SWAYSOCK="$SWAYSOCK" "$@"
}

# Starts sway headless with one 1280 x 800 output and exports what its clients need.
wayland_start_sway() {
    e2e_user "$WAYLAND_USER"
    export HOME="$work/wayland-home" XDG_RUNTIME_DIR="$work/wayland-runtime"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    ((${#E2E_AS[@]} == 0)) || chown "$WAYLAND_USER": "$HOME" "$XDG_RUNTIME_DIR"
    cat >"$work/sway.conf" <<'CONF'
output HEADLESS-1 resolution 1280x800 position 0 0 scale 1
xwayland disable
focus_on_window_activation focus
seat seat0 fallback true
CONF
    # Named here: swaymsg without it looks for a sway of its own accord, maybe another's.
    export SWAYSOCK="$XDG_RUNTIME_DIR/sway-ipc.sock"
    # exec: the process id is sway's own, for the clean-up to end it.
    (exec "${E2E_AS[@]}" env HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" SWAYSOCK="$SWAYSOCK" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" \
        >"$work/sway.log" 2>&1) &
    E2E_CLEANUP+=("kill $!")
    wait_for 20 compgen -G "$XDG_RUNTIME_DIR/wayland-*" || e2e_fail "sway did not start"
    WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-[0-9]" | head -n 1)")
    wait_for 10 test -S "$SWAYSOCK" || e2e_fail "sway has no IPC socket"
    export WAYLAND_DISPLAY
}

# The views of sway's tree whose title matches the regular expression $1, one a line:
# "id x y width height focused border pid type", the place being that of the window's own
# surface (sway's title bar and border excluded), type "con" (tiled) or "floating_con".
views_named() {
    as_user swaymsg -t get_tree | python3 -c '
import json, re, sys
pattern = re.compile(sys.argv[1])
def walk(node):
    if node.get("pid") and pattern.search(node.get("name") or ""):
        r, w = node["rect"], node["window_rect"]
        print(node["id"], r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"],
              str(node["focused"]).lower(), node.get("border"), node["pid"], node["type"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1"
}
view_named() { views_named "$1" | head -n 1 | grep .; }
no_view_named() { ! views_named "$1" | grep -q .; }
view_focused() { views_named "$1" | grep -q ' true '; }

# Sets X, Y, WIDTH, HEIGHT to the place of the view titled $1.
view_geometry() {
    local id
    read -r id X Y WIDTH HEIGHT _ <<<"$(view_named "$1")"
    [[ -n $id ]]
}

# Clicks at (x, y) of the screen, $3 times (1).
click_at() { as_user "$e2e_wayland" click "$1" "$2" 1280 800 "${3:-1}"; }
# grim runs as the session's user, who may not write where the picture goes.
screenshot() {
    if (($# == 5)); then
        as_user grim -g "$2,$3 $4x$5" - >"$1"
    else
        as_user grim - >"$1"
    fi
}
