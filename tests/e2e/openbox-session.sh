#!/usr/bin/env bash
# The installed program under an X11 window manager (openbox on Xvfb), used as a person would:
# the error box of a start without a lexicon, one title bar, the logo then the list, a rack
# typed into the list, a second start that brings a covered or minimized window forward, help
# in a window of its own, closing, idle connections held on the guard's socket, a missing help
# file, a start after a crash, a start with no private folder for the guard, the program's own
# options without a display, the window's desktop-file property, its accessible tree read
# through AT-SPI and what the screen reader Orca says of it. Screenshots (the tree, Orca's
# speech) go to BUILD_DIR/e2e/openbox-*.
#
# Usage: tests/e2e/openbox-session.sh [BUILD_DIR]
SESSION=openbox
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/x11.sh
source "$here/x11.sh"
# shellcheck source=tests/e2e/orca-speech.sh
source "$here/orca-speech.sh"

e2e_setup "${1:-build}"
x11_start_display
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
openbox >"$work/openbox.log" 2>&1 &
E2E_CLEANUP+=("kill $!")
wait_for 10 xprop -root -notype _NET_SUPPORTING_WM_CHECK || e2e_fail "openbox did not start"
# Every program started here is ended at the end, whatever happened.
programs=()
E2E_CLEANUP+=('for p in "${programs[@]}"; do kill -KILL "$p" 2>/dev/null; done')
start() { e2e_start "$@" && programs+=("$started"); }

e2e_step_start "--version and --help without a display; no toolkit option"
answers_without_display
e2e_step_end

e2e_step_start "a start without a lexicon shows an error box that stays"
start no-lexicon "$broken"
box_pid=$started
wait_for 30 window_named "$box_title" ||
    e2e_fail "no error box for the missing lexicon ($(running "$box_pid" && echo running || echo ended))"
box=$(window_named "$box_title")
holds_for 3 is_viewable "$box" || e2e_fail "the error box closed by itself within 3 s"
screenshot "$shots/openbox-error.png"
[[ $(frame_extents "$box") != "0, 0, 0, 0" ]] ||
    e2e_fail "the error box has no frame of the window manager's: $(describe_window "$box")"
xdotool windowactivate --sync "$box" key Return
wait_for 5 is_gone "$box" ||
    e2e_fail "Return did not close the error box"
stop "$box_pid"
e2e_step_end

e2e_step_start "first start: one title bar, the logo, then the list"
# Made before the start: the logo's three seconds run from the window's first frame.
convert "$logo" -resize 250x250! "$work/logo.png"
start first "$prefix"
first=$started
wait_for 60 window_named "$main_title" || e2e_fail "no window"
window=$(window_named "$main_title")
window_geometry "$window"
managed() { [[ -n $(frame_extents "$window") ]]; }
wait_for 5 managed || e2e_fail "openbox did not manage the window"
window_geometry "$window"
extents=$(frame_extents "$window")
[[ $extents == "0, 0, 0, 0" ]] ||
    e2e_fail "two title bars: the window manager framed the window ($(describe_window "$window"))"
# KDE finds the window's desktop entry, its name and icon, by this property.
desktop_file=$(xprop -id "$window" _KDE_NET_WM_DESKTOP_FILE)
[[ $desktop_file == '_KDE_NET_WM_DESKTOP_FILE(UTF8_STRING) = "example.brimvale.Glyphory"' ]] ||
    e2e_fail "the window's desktop file property: $desktop_file"
wait_for 3 logo_shown || e2e_fail "the window did not open on the logo (distance $(from_logo))"
wait_for 6 logo_gone || e2e_fail "the logo did not give way to the list"
e2e_step_end

e2e_step_start "a rack typed into the edit box fills the list"
# shellcheck disable=SC2046
click_at $(edit_box)
# The key filter drops Ctrl+A: the old text goes as a user would remove it.
# shellcheck disable=SC2046 # thirty separate keys
xdotool key --clearmodifiers End $(printf 'BackSpace %.0s' $(seq 30))
xdotool type --delay 40 'stainer'
list_reads_rack_words stainer
list_and_picture_shots
e2e_step_end

e2e_step_start "the time from a keystroke to the repainted list (25-letter rack)"
# The 25th letter of the rack sent through XTest, then the list's pixels read until they change.
# shellcheck disable=SC2046
click_at $(edit_box)
# shellcheck disable=SC2046 # thirty separate keys
xdotool key --clearmodifiers End $(printf 'BackSpace %.0s' $(seq 30))
xdotool type --delay 20 'aaeeeiioonnrrttsslldcupg'
sleep 1
log_keystroke_latency h 10 "keystroke to repainted list"
e2e_step_end

e2e_step_start "a second start brings the covered window forward"
xmessage -geometry 1280x800+0+0 "a window over Glyphory" &
cover=$!
programs+=("$cover")
wait_for 10 window_named '^xmessage$' || e2e_fail "no covering window"
wait_for 5 bash -c "[[ \$(xprop -root _NET_ACTIVE_WINDOW) != *$(printf '0x%x' "$window") ]]" ||
    e2e_fail "the covering window did not take the focus"
start second "$prefix" DESKTOP_STARTUP_ID="e2e-launcher-$$-glyphory-0_TIME0"
second=$started
wait_for 10 ended "$second" || e2e_fail "the second start did not end"
wait "$second" || e2e_fail "the second start ended with an error"
[[ $(visible_windows "$main_title") -eq 1 ]] || e2e_fail "two windows"
wait_for 5 bash -c "[[ \$(xprop -root _NET_ACTIVE_WINDOW) == *$(printf '0x%x' "$window") ]]" ||
    e2e_fail "the first window did not get the focus"
top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //')
[[ $((top)) -eq $window ]] || e2e_fail "the first window did not come to the top"
running "$first" || e2e_fail "the first instance ended"
stop "$cover"
e2e_step_end

e2e_step_start "a second start restores the minimized window"
xdotool windowminimize --sync "$window"
start third "$prefix"
wait_for 10 ended "$started" || e2e_fail "the third start did not end"
wait_for 5 is_viewable "$window" || e2e_fail "the minimized window was not restored"
e2e_step_end

e2e_step_start "Help opens an unskinned, resizable help window on the screen"
window_geometry "$window"
# shellcheck disable=SC2046
click_at $(help_button)
wait_for 10 window_named "Glyphory Help" || e2e_fail "no help window"
help=$(window_named "Glyphory Help")
sleep 0.5
screenshot "$shots/openbox-help.png"
help_extents=$(frame_extents "$help")
[[ -n $help_extents && $help_extents != "0, 0, 0, 0" ]] ||
    e2e_fail "the help window has no frame of the window manager's: $(describe_window "$help")"
hints=$(xprop -id "$help" WM_NORMAL_HINTS)
min=$(sed -n 's/.*minimum size: //p' <<<"$hints")
max=$(sed -n 's/.*maximum size: //p' <<<"$hints")
[[ -z $max || $min != "$max" ]] || e2e_fail "the help window cannot be resized: $hints"
window_geometry "$help"
IFS=', ' read -r left right top bottom <<<"$help_extents"
((X - left >= 0 && Y - top >= 0 && X + WIDTH + right <= 1280 && Y + HEIGHT + bottom <= 800)) ||
    e2e_fail "the help window is not fully on the screen: $X,$Y ${WIDTH}x$HEIGHT frame $help_extents"
e2e_step_end

e2e_step_start "closing the program closes help"
# The help window may cover the program's window: the user brings that forward first.
xdotool windowactivate --sync "$window"
window_geometry "$window"
# shellcheck disable=SC2046
click_at $(close_button)
wait_for 10 ended "$first" || e2e_fail "the program did not end"
wait_for 5 bash -c '! xdotool search --onlyvisible --name "Glyphory Help"' ||
    e2e_fail "the help window outlived the program"
e2e_step_end

e2e_step_start "1,100 idle connections held on the guard's socket: the window idles, Help opens"
start held "$prefix"
held_pid=$started
wait_for 60 window_named "$main_title" || e2e_fail "no window for the start with connections held"
window=$(window_named "$main_title")
sleep 4 # the logo's three seconds
idles_with_connections_held "$held_pid"
window_geometry "$window"
# shellcheck disable=SC2046
click_at $(help_button)
wait_for 10 window_named "Glyphory Help" || e2e_fail "no help window with the connections held"
# A window that cannot open files or talk to the X server gets a frame but paints nothing.
help=$(window_named "Glyphory Help")
shows_help() {
    window_geometry "$help" && screenshot "$work/help.png" "$X" "$Y" "$WIDTH" "$HEIGHT" &&
        grep -qi contents <<<"$(read_picture "$work/help.png")"
}
wait_for 10 shows_help || e2e_fail "the help window shows no help with the connections held"
screenshot "$shots/openbox-held-help.png"
# Once the connections go, a second start reaches the window again.
stop "$held"
start after-held "$prefix"
wait_for 10 ended "$started" || e2e_fail "the start after the connections did not end"
wait_for 5 bash -c "[[ \$(xprop -root _NET_ACTIVE_WINDOW) == *$(printf '0x%x' "$window") ]]" ||
    e2e_fail "the start after the connections did not bring the window forward"
stop "$held_pid"
e2e_step_end

e2e_step_start "a missing help file: the help engine says so in a box of its own"
main_window_shown() {
    wait_for 60 window_named "$main_title" || return 1
    window=$(window_named "$main_title")
    sleep 4 # the logo's three seconds
    window_geometry "$window"
}
other_windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$1" | grep -vx "$window"); do
        window_geometry "$id" && echo "$id $X $Y $WIDTH $HEIGHT"
    done
}
close_box() { xdotool windowactivate --sync "$1" key Return; }
check_missing_help_box
e2e_step_end

e2e_step_start "a start after a crash"
start crashed "$prefix"
wait_for 30 window_named "$main_title" || e2e_fail "no window for the start before the crash"
kill -KILL "$started"
wait "$started" 2>/dev/null || true
wait_for 5 bash -c "! xdotool search --onlyvisible --name '$main_title'" || true
start after-crash "$prefix"
wait_for 30 window_named "$main_title" || e2e_fail "a start after SIGKILL did not come up"
stop "$started"
e2e_step_end

e2e_step_start "no private folder for the guard: the program starts all the same"
planted="$work/planted"
mkdir -p "$planted/.local/state/glyphory"
chmod 777 "$planted/.local/state/glyphory"
# Another user's folder where ours would be, when there is another user to give it to.
[[ $(id -u) -eq 0 ]] && chown nobody: "$planted/.local/state/glyphory"
start unguarded "$prefix" -u XDG_RUNTIME_DIR -u XDG_STATE_HOME HOME="$planted"
wait_for 30 window_named "$main_title" || e2e_fail "no window without a safe guard folder"
grep -q 'starting without it' "$work/glyphory-unguarded.log" ||
    e2e_fail "the start without the guard said nothing"
stop "$started"
e2e_step_end

e2e_step_start "the accessible tree, as a screen reader reads it (AT-SPI)"
accessibility_bus
# A runtime folder of its own: no other instance of the session's stands in its way.
mkdir -m 700 "$work/runtime-a11y"
start accessible "$prefix" XDG_RUNTIME_DIR="$work/runtime-a11y" "${a11y_env[@]}"
accessible_pid=$started
wait_for 60 window_named "$main_title" || e2e_fail "no window for the accessible tree"
sleep 4 # the logo's three seconds: the web address is made after them
window_geometry "$(window_named "$main_title")"
# shellcheck disable=SC2046
click_at $(edit_box)
# shellcheck disable=SC2046 # thirty separate keys
xdotool key --clearmodifiers End $(printf 'BackSpace %.0s' $(seq 30))
xdotool type --delay 40 'stainer'
sleep 0.5
check_accessible_tree "$accessible_pid"
e2e_step_end

e2e_step_start "a screen reader speaks the list's rows (Orca)"
# The same window, its edit box focused and holding the rack: the list shows the words of two
# letters up to seven, a row as "length<Tab>word".
if orca_start; then
    orca_says_after 'Help.*button' xdotool key --clearmodifiers Tab
    # The list, then the row the arrow keys move from, then the next.
    orca_says_after 'Words found' xdotool key --clearmodifiers Tab
    orca_also_said $'^ *2\t[aeinrst]{2}\\.?$' "on the list"
    orca_says_after $'^ *2\t[aeinrst]{2}\\.?$' xdotool key --clearmodifiers Down
    orca_says_after $'^ *7\t[aeinrst]{7}\\.?$' xdotool key --clearmodifiers End
    # shellcheck disable=SC2046
    orca_says_after 'Rack or pattern' click_at $(edit_box)
    # All of the rack, to its last letter.
    orca_also_said '^stainer\.?$' "reading the edit box"
    # Word by word to the end of the text, where the reader asks for the word at the caret.
    # Control is held until Orca has heard the caret move, which it then takes for a move by
    # word rather than by letter.
    next_word() { xdotool key Home keydown Control_L key Right sleep 0.5 keyup Control_L; }
    orca_says_after '^stainer$' next_word
    orca_says_after 'Help.*button' xdotool key --clearmodifiers Tab
    orca_stop "$shots/$SESSION-orca-speech.txt"
    e2e_log "Orca's speech: $(grep -c . "$shots/$SESSION-orca-speech.txt") utterances, in $shots/$SESSION-orca-speech.txt"
fi
stop "$accessible_pid"
e2e_step_end

e2e_finish
