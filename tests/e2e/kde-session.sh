#!/usr/bin/env bash
# The installed program under KDE Plasma's compositor, KWin (kwin_wayland, virtual backend), as
# a native Wayland client driven through KWin's fake input, used as a person would: the error
# box of a start without a lexicon, no title bar of KWin's over the skin, the logo then the
# list, a rack typed into the list, a second start with a launcher's activation token that
# brings a covered or minimized window forward (and what KWin does without one), help in a
# window of KWin's frame, closing, idle connections held on the guard's socket, a missing help
# file, the accessible tree on the session's accessibility bus, and the window as an X11 client
# under KWin's XWayland (its frame, its desktop file, a second start). Screenshots (and the
# tree) go to BUILD_DIR/e2e/kde-*. Where KWin is missing or does not start, the session is
# skipped.
#
# Usage: tests/e2e/kde-session.sh [BUILD_DIR]   (run as root, it makes a user for KWin)
SESSION=kde
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/kde.sh
source "$here/kde.sh"

e2e_setup "${1:-build}"
e2e_wayland="$build_dir/bin/glyphory-e2e-wayland"
[[ -x $e2e_wayland ]] || e2e_fail "no $e2e_wayland (the Wayland client library was missing at build)"
programs=()
E2E_CLEANUP+=('for p in "${programs[@]}"; do kill -KILL "$p" 2>/dev/null; done')
e2e_step_start "KWin starts (kwin_wayland --virtual --xwayland)"
kde_start_kwin
e2e_log "KWin is up: $WAYLAND_DISPLAY, XWayland on $KWIN_DISPLAY"
# One device held for the whole session: the seat keeps a keyboard between two calls of the
# input client, so that a focused window draws itself active and keys find it.
(exec "${E2E_AS[@]}" env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" \
    "$input_client" hold >"$work/hold.log" 2>&1) &
programs+=("$!")
e2e_step_end

# Started as Plasma's launcher starts it, in the session's bus and environment; WAYLAND_DEBUG:
# the program's protocol log tells which decorations it asks for and how it activates.
start() {
    local name=$1 from=$2
    shift 2
    e2e_start "$name" "$from" HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        WAYLAND_DISPLAY="$WAYLAND_DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 \
        QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$@"
    programs+=("$started")
}

e2e_step_start "a start without a lexicon shows an error box that stays"
start no-lexicon "$broken"
box_pid=$started
# KWin makes each run of blanks in a caption one: the title the box set is read off its log.
box_caption=${box_title//  / +}
wait_for 30 window_named "$box_caption" || e2e_fail "no error box for the missing lexicon"
grep -qF 'set_title("Glyphory  - Brimvale Software")' "$work/glyphory-no-lexicon.log" ||
    e2e_fail "the error box's title: $(grep -o 'set_title(.*)' "$work/glyphory-no-lexicon.log")"
holds_for 3 window_named "$box_caption" || e2e_fail "the error box closed by itself within 3 s"
wait_for 5 window_active "$box_caption" || e2e_fail "the error box did not get the focus"
[[ $(window_named "$box_caption" framed) == true ]] ||
    e2e_fail "the error box has no frame of KWin's: $(window_named "$box_caption")"
screenshot "$shots/kde-error.png"
press_keys Return
wait_for 5 no_window_named "$box_caption" || e2e_fail "Return did not close the error box"
stop "$box_pid"
e2e_step_end

e2e_step_start "first start: no title bar of KWin's, the logo, then the list"
# Made before the start: the logo is up for three seconds from the window's first frame, so
# the window is looked at first, as soon as KWin shows it, and everything else comes after.
convert "$logo" -resize 250x250! "$work/logo.png"
start first "$prefix"
first=$started
wait_for 60 view_geometry "$main_title" || e2e_fail "no window"
wait_for 3 logo_shown || e2e_fail "the window did not open on the logo (distance $(from_logo))"
wait_for 6 logo_gone || e2e_fail "the logo did not give way to the list"
read -r framed maximizable desktop_file icon <<<"$(window_named "$main_title" framed maximizable desktopFileName icon)"
e2e_log "KWin's view of the window: $(window_named "$main_title")"
[[ $framed == false ]] || e2e_fail "KWin draws a frame around the window: $(window_named "$main_title")"
[[ $maximizable == false ]] || e2e_fail "KWin offers to maximize the window"
[[ $desktop_file == example.brimvale.Glyphory ]] ||
    e2e_fail "KWin finds the window's desktop file as '$desktop_file'"
# Found through the desktop file: the installed entry's icon in the task switcher and frames.
[[ $icon == example.brimvale.Glyphory ]] || e2e_fail "KWin shows the window with the icon '$icon'"
grep -q 'get_toplevel_decoration' "$work/glyphory-first.log" &&
    e2e_fail "the window asked for a server-side decoration: $(grep -m1 toplevel_decoration "$work/glyphory-first.log")"
e2e_step_end

# Empties the edit box as a person would (the key filter drops Ctrl+A), types the rack $1; the
# list must then read the rack's words.
type_rack() {
    # shellcheck disable=SC2046
    click_at $(edit_box)
    # shellcheck disable=SC2046 # thirty separate keys, then the rack's letters
    press_keys End $(printf 'BackSpace %.0s' $(seq 30)) $(grep -o . <<<"$1")
    list_reads_rack_words "$1"
}

e2e_step_start "a rack typed into the edit box fills the list"
type_rack stainer
list_and_picture_shots
e2e_step_end

e2e_step_start "a second start with a launcher's token brings the covered window forward"
view_geometry "$main_title"
sleep 0.5
screenshot "$work/uncovered.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
# What the user sees of the window is the window again.
uncovered() {
    screenshot "$work/now.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
    awk "BEGIN { exit !($(picture_distance "$work/now.png" "$work/uncovered.png") < 0.05) }"
}
cover_title='^Wayland Terminal$'
# A window over the whole screen, in front, as a window the user has just used.
cover_window() {
    if [[ -z ${cover:-} ]] || ended "$cover"; then
        (cd "$work" && exec "${E2E_AS[@]}" env XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
            WAYLAND_DISPLAY="$WAYLAND_DISPLAY" weston-terminal >"$work/cover.log" 2>&1) &
        cover=$!
        programs+=("$cover")
        wait_for 10 window_named "$cover_title" || e2e_fail "no covering window"
    fi
    kwin each "$cover_title" 'c.frameGeometry = {x: 0, y: 0, width: 1280, height: 800};
        workspace.activeClient = c;'
    wait_for 5 window_active "$cover_title" || e2e_fail "the covering window did not take the focus"
}
cover_window
uncovered && e2e_fail "the covering window does not cover the window"
# A launcher's token: the input client asks for it as Plasma's launcher does (kde.sh).
token=$(as_user "$input_client" token) || e2e_fail "KWin gave no activation token"
[[ $token != not-granted* ]] || e2e_fail "KWin did not grant the launcher a token ($token)"
start second "$prefix" XDG_ACTIVATION_TOKEN="$token"
second=$started
wait_for 10 ended "$second" || e2e_fail "the second start did not end"
wait "$second" || e2e_fail "the second start ended with an error"
(($(windows_named "$main_title" | wc -l) == 1)) || e2e_fail "two windows"
wait_for 5 window_active "$main_title" || e2e_fail "the first window did not get the focus"
wait_for 3 uncovered || e2e_fail "the window did not come in front of the covering one"
grep -q "xdg_activation_v1@[0-9]*.activate(\"$token\"" "$work/glyphory-first.log" ||
    e2e_fail "the first instance did not activate its window with the launcher's token"
screenshot "$shots/kde-forward.png"
running "$first" || e2e_fail "the first instance ended"
e2e_step_end

e2e_step_start "a second start with a token restores the minimized window"
kwin each "$main_title" 'c.minimized = true;'
minimized() { [[ $(window_named "$main_title" minimized) == true ]]; }
wait_for 5 minimized || e2e_fail "KWin did not minimize the window"
token=$(as_user "$input_client" token) || e2e_fail "KWin gave no activation token"
start third "$prefix" XDG_ACTIVATION_TOKEN="$token"
wait_for 10 ended "$started" || e2e_fail "the third start did not end"
wait_for 5 window_active "$main_title" || e2e_fail "the minimized window was not restored"
e2e_step_end

e2e_step_start "a second start without a token: what KWin does"
# KWin activates a window only on a token; without one the window stays where it is. Noted,
# as the README says, not judged.
cover_window
start untokened "$prefix"
wait_for 10 ended "$started" || e2e_fail "the start without a token did not end"
sleep 1
read -r active minimized attention <<<"$(window_named "$main_title" active minimized demandsAttention)"
e2e_log "note: without a token KWin leaves the window as it was: active $active, minimized $minimized, demands attention $attention"
stop "$cover"
e2e_step_end

e2e_step_start "Help opens a help window in KWin's frame, resizable, on the screen"
wait_for 5 view_geometry "$main_title"
# shellcheck disable=SC2046
click_at $(help_button)
wait_for 10 window_named "Glyphory Help" || e2e_fail "no help window"
sleep 0.5
screenshot "$shots/kde-help.png"
e2e_log "KWin's view of the help window: $(window_named "Glyphory Help")"
read -r framed resizeable fx fy fw fh <<<"$(window_named "Glyphory Help" framed resizeable frameX frameY frameWidth frameHeight)"
[[ $framed == true ]] || e2e_fail "the help window has no frame of KWin's: skinned?"
[[ $resizeable == true ]] || e2e_fail "the help window cannot be resized"
((fx >= 0 && fy >= 0 && fx + fw <= 1280 && fy + fh <= 800)) ||
    e2e_fail "the help window is not fully on the screen: $fx,$fy ${fw}x$fh"
e2e_step_end

e2e_step_start "closing the program closes help"
# The help window may cover the program's window: the user brings that forward first.
kwin each "$main_title" 'workspace.activeClient = c;'
wait_for 5 window_active "$main_title" || e2e_fail "the window did not come forward"
view_geometry "$main_title"
# shellcheck disable=SC2046
click_at $(close_button)
wait_for 10 ended "$first" || e2e_fail "the program did not end"
wait_for 5 no_window_named "Glyphory Help" || e2e_fail "the help window outlived the program"
e2e_step_end

e2e_step_start "1,100 idle connections held on the guard's socket: the window idles, Help opens"
start held "$prefix"
held_pid=$started
wait_for 60 view_geometry "$main_title" || e2e_fail "no window for the start with connections held"
sleep 4 # the logo's three seconds
idles_with_connections_held "$held_pid"
# shellcheck disable=SC2046
click_at $(help_button)
wait_for 10 window_named "Glyphory Help" || e2e_fail "no help window with the connections held"
# A window that cannot open files or talk to the compositor gets no page painted.
shows_help() {
    read -r hx hy hw hh <<<"$(window_named "Glyphory Help" x y width height)" &&
        screenshot "$work/help.png" "$hx" "$hy" "$hw" "$hh" &&
        grep -qi contents <<<"$(read_picture "$work/help.png")"
}
wait_for 10 shows_help || e2e_fail "the help window shows no help with the connections held"
# Once the connections go, a second start reaches the window again.
stop "$held"
token=$(as_user "$input_client" token) || e2e_fail "KWin gave no activation token"
start after-held "$prefix" XDG_ACTIVATION_TOKEN="$token"
wait_for 10 ended "$started" || e2e_fail "the start after the connections did not end"
wait_for 5 window_active "$main_title" ||
    e2e_fail "the start after the connections did not bring the window forward"
stop "$held_pid"
e2e_step_end

e2e_step_start "a missing help file: the help engine says so in a box of its own"
main_window_shown() {
    wait_for 60 view_geometry "$main_title" || return 1
    sleep 4 # the logo's three seconds
}
other_windows() {
    windows_named "^(?!${main_title#^})" pid x y width height | awk -v pid="$1" '$1 == pid'
}
close_box() { press_keys Return; }
check_missing_help_box
e2e_step_end

e2e_step_start "the accessible tree, as a screen reader reads it (AT-SPI)"
# The accessibility bus on the session's own bus, as Plasma starts it.
accessibility_bus "$DBUS_SESSION_BUS_ADDRESS"
start accessible "$prefix" "${a11y_env[@]}"
accessible_pid=$started
wait_for 60 view_geometry "$main_title" || e2e_fail "no window for the accessible tree"
sleep 4 # the logo's three seconds: the web address is made after them
type_rack stainer
check_accessible_tree "$accessible_pid"
stop "$accessible_pid"
e2e_step_end

e2e_step_start "as an X11 client under KWin's XWayland: no frame, its desktop file, a rack"
start x11 "$prefix" DISPLAY="$KWIN_DISPLAY" QT_QPA_PLATFORM=xcb
x11_pid=$started
wait_for 60 view_geometry "$main_title" || e2e_fail "no X11 window"
read -r x11 no_border framed maximizable desktop_file <<<"$(window_named "$main_title" x11 noBorder framed maximizable desktopFileName)"
e2e_log "KWin's view of the X11 window: $(window_named "$main_title")"
[[ $x11 == true ]] || e2e_fail "the window is not an X11 client of XWayland"
[[ $no_border == true && $framed == false ]] ||
    e2e_fail "KWin draws a frame around the X11 window: $(window_named "$main_title")"
[[ $maximizable == false ]] || e2e_fail "KWin offers to maximize the X11 window"
# KWin reads it from the window's _KDE_NET_WM_DESKTOP_FILE.
[[ $desktop_file == example.brimvale.Glyphory ]] ||
    e2e_fail "KWin finds the X11 window's desktop file as '$desktop_file'"
sleep 4 # the logo
type_rack stainer
screenshot "$shots/kde-x11.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
e2e_step_end

e2e_step_start "X11: a second start brings the covered, then the minimized window forward"
screenshot "$work/uncovered.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
cover_window
uncovered && e2e_fail "the covering window does not cover the X11 window"
# As a launcher on X11 starts it; KWin's focus-stealing prevention lets it through.
start x11-second "$prefix" DISPLAY="$KWIN_DISPLAY" QT_QPA_PLATFORM=xcb \
    DESKTOP_STARTUP_ID="e2e-launcher-$$-glyphory-0_TIME0"
wait_for 10 ended "$started" || e2e_fail "the second X11 start did not end"
wait_for 5 window_active "$main_title" || e2e_fail "the X11 window did not get the focus"
wait_for 3 uncovered || e2e_fail "the X11 window did not come in front of the covering one"
kwin each "$main_title" 'c.minimized = true;'
wait_for 5 minimized || e2e_fail "KWin did not minimize the X11 window"
start x11-third "$prefix" DISPLAY="$KWIN_DISPLAY" QT_QPA_PLATFORM=xcb
wait_for 10 ended "$started" || e2e_fail "the third X11 start did not end"
wait_for 5 window_active "$main_title" || e2e_fail "the minimized X11 window was not restored"
stop "$cover"
stop "$x11_pid"
e2e_step_end

e2e_finish
