#!/usr/bin/env bash
# The installed program as a native Wayland client of sway (headless), used as a person
# would: the error box of a start without a lexicon, no server-side title bar, the logo then
# the list, a rack typed into the list, a second start with a launcher's activation token that
# brings a covered window forward, help in a window of its own, closing, idle connections held
# on the guard's socket, a missing help file.
# Screenshots go to BUILD_DIR/e2e/wayland-*.png.
#
# Usage: tests/e2e/wayland-session.sh [BUILD_DIR]   (run as root, it makes a user for sway)
SESSION=wayland
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/wayland.sh
source "$here/wayland.sh"

e2e_setup "${1:-build}"
e2e_wayland="$build_dir/bin/glyphory-e2e-wayland"
[[ -x $e2e_wayland ]] || e2e_fail "no $e2e_wayland (the Wayland client library was missing at build)"
wayland_start_sway
programs=()
E2E_CLEANUP+=('for p in "${programs[@]}"; do kill -KILL "$p" 2>/dev/null; done')
# WAYLAND_DEBUG: the program's protocol log tells which decorations it asks for.
start() {
    local name=$1 from=$2
    shift 2
    e2e_start "$name" "$from" HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        WAYLAND_DISPLAY="$WAYLAND_DISPLAY" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$@"
    programs+=("$started")
}

e2e_step_start "a start without a lexicon shows an error box that stays"
start no-lexicon "$broken"
box_pid=$started
wait_for 15 view_named "$box_title" || e2e_fail "no error box for the missing lexicon"
holds_for 3 view_named "$box_title" || e2e_fail "the error box closed by itself within 3 s"
screenshot "$shots/wayland-error.png"
as_user wtype -s 300 -k Return
wait_for 5 no_view_named "$box_title" || e2e_fail "Return did not close the error box"
stop "$box_pid"
e2e_step_end

e2e_step_start "first start: no server-side title bar, the logo, then the list"
# Made before the start: the logo is up for three seconds from the window's first frame, and
# each call to sway, grim or ImageMagick takes a good part of a second on a busy machine, so
# the window is looked at first, as soon as sway shows it, and everything else comes after.
convert "$logo" -resize 250x250! "$work/logo.png"
start first "$prefix"
first=$started
wait_for 60 view_geometry "$main_title" || e2e_fail "no window"
wait_for 3 logo_shown || e2e_fail "the window did not open on the logo (distance $(from_logo))"
wait_for 6 logo_gone || e2e_fail "the logo did not give way to the list"
read -r _ _ _ _ _ _ border _ <<<"$(view_named "$main_title")"
[[ $border == csd ]] || e2e_fail "sway draws a title bar over the window (border '$border')"
grep -q 'get_toplevel_decoration' "$work/glyphory-first.log" &&
    e2e_fail "the window asked for a server-side decoration: $(grep -m1 toplevel_decoration "$work/glyphory-first.log")"
e2e_step_end

e2e_step_start "a rack typed into the edit box fills the list"
# shellcheck disable=SC2046
click_at $(edit_box)
# One call: separate calls of wtype can lose keys; -s 300 lets the program take wtype's
# keyboard before the first key. The key filter drops Ctrl+A: the old text
# goes as a user would remove it.
# shellcheck disable=SC2046 # thirty separate arguments
as_user wtype -s 300 -k End $(printf -- '-k BackSpace %.0s' $(seq 30)) -d 40 stainer
list_reads_rack_words stainer
list_and_picture_shots
e2e_step_end

e2e_step_start "a second start with a launcher's token brings the covered window forward"
view_geometry "$main_title"
screenshot "$work/uncovered.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
# What the user sees of the window is the window again.
uncovered() {
    screenshot "$work/now.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
    awk "BEGIN { exit !($(picture_distance "$work/now.png" "$work/uncovered.png") < 0.05) }"
}
(cd "$work" && exec "${E2E_AS[@]}" env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    WAYLAND_DISPLAY="$WAYLAND_DISPLAY" weston-terminal >"$work/cover.log" 2>&1) &
cover=$!
programs+=("$cover")
cover_shown() { as_user swaymsg -t get_tree | grep -q "\"pid\": $cover,"; }
wait_for 10 cover_shown || e2e_fail "no covering window"
as_user swaymsg "[pid=$cover] floating enable, resize set 1280 800, move position 0 0, focus" >/dev/null
main_unfocused() { ! view_focused "$main_title"; }
wait_for 5 main_unfocused || e2e_fail "the covering window did not take the focus"
uncovered && e2e_fail "the covering window does not cover the window"
token=$(as_user "$e2e_wayland" token) || e2e_fail "sway gave no activation token"
start second "$prefix" XDG_ACTIVATION_TOKEN="$token"
second=$started
wait_for 10 ended "$second" || e2e_fail "the second start did not end"
wait "$second" || e2e_fail "the second start ended with an error"
(($(views_named "$main_title" | wc -l) == 1)) || e2e_fail "two windows"
wait_for 5 view_focused "$main_title" || e2e_fail "the first window did not get the focus"
# Whether the focused window is also raised is the compositor's policy: sway 1.7 focuses an
# activated window without raising it (its focus command raises), so this is noted, not
# failed.
wait_for 3 uncovered || e2e_log "note: sway focused the window without raising it (see $shots/wayland-forward.png)"
grep -q "xdg_activation_v1@[0-9]*.activate(\"$token\"" "$work/glyphory-first.log" ||
    e2e_fail "the first instance did not activate its window with the launcher's token"
screenshot "$shots/wayland-forward.png"
running "$first" || e2e_fail "the first instance ended"
stop "$cover"
e2e_step_end

e2e_step_start "Help opens an unskinned, resizable help window on the screen"
view_geometry "$main_title"
# shellcheck disable=SC2046
click_at $(help_button)
wait_for 10 view_named "Glyphory Help" || e2e_fail "no help window"
sleep 0.5
screenshot "$shots/wayland-help.png"
read -r _ hx hy hw hh _ help_border _ <<<"$(view_named "Glyphory Help" || echo 0 0 0 0 0 false none)"
[[ $help_border != csd ]] ||
    e2e_fail "the help window draws its own frame (border '$help_border'): skinned?"
((hx >= 0 && hy >= 0 && hx + hw <= 1280 && hy + hh <= 800)) ||
    e2e_fail "the help window is not fully on the screen: $hx,$hy ${hw}x$hh"
e2e_step_end

e2e_step_start "closing the program closes help"
# The help window may cover the program's window: the user brings that forward first.
as_user swaymsg "[pid=$first title=\"$main_title\"] focus" >/dev/null
sleep 0.5
view_geometry "$main_title"
# shellcheck disable=SC2046
click_at $(close_button)
wait_for 10 ended "$first" || e2e_fail "the program did not end"
wait_for 5 no_view_named "Glyphory Help" || e2e_fail "the help window outlived the program"
e2e_step_end

e2e_step_start "1,100 idle connections held on the guard's socket: the window idles, Help opens"
start held "$prefix"
held_pid=$started
wait_for 60 view_named "$main_title" || e2e_fail "no window for the start with connections held"
sleep 4 # the logo's three seconds
idles_with_connections_held "$held_pid"
view_geometry "$main_title"
# shellcheck disable=SC2046
click_at $(help_button)
wait_for 10 view_named "Glyphory Help" || e2e_fail "no help window with the connections held"
# A window that cannot open files or talk to the compositor gets no page painted.
shows_help() {
    view_geometry "Glyphory Help" && screenshot "$work/help.png" "$X" "$Y" "$WIDTH" "$HEIGHT" &&
        grep -qi contents <<<"$(read_picture "$work/help.png")"
}
wait_for 10 shows_help || e2e_fail "the help window shows no help with the connections held"
screenshot "$shots/wayland-held-help.png"
# Once the connections go, a second start reaches the window again.
stop "$held"
token=$(as_user "$e2e_wayland" token) || e2e_fail "sway gave no activation token"
start after-held "$prefix" XDG_ACTIVATION_TOKEN="$token"
wait_for 10 ended "$started" || e2e_fail "the start after the connections did not end"
wait_for 5 view_focused "$main_title" ||
    e2e_fail "the start after the connections did not bring the window forward"
stop "$held_pid"
e2e_step_end

e2e_step_start "a missing help file: the help engine says so in a box of its own"
main_window_shown() {
    wait_for 60 view_named "$main_title" || return 1
    sleep 4 # the logo's three seconds
    view_geometry "$main_title"
}
other_windows() {
    views_named . | grep " $1 " | grep -v "^$(view_named "$main_title" | cut -d' ' -f1) "
}
close_box() { as_user wtype -s 300 -k Return; }
check_missing_help_box
e2e_step_end

e2e_finish
