#!/usr/bin/env bash
# The installed program as a native Wayland client of GNOME Shell (headless), used as a person
# would with real keys and pointer: the error box of a start without a lexicon, the window
# alone with no title bar of the shell's and drawn active, the logo then the list, a rack typed
# into the list, its accessible tree through the session's accessibility bus, a second start
# from a launcher's click that brings the covered or minimized window forward with the
# launcher's token, Spanish and French lexicons chosen from the system menu with niño and été
# typed on a Spanish keyboard (its ñ key, a dead acute), help in a window of its own, and
# closing. Where gnome-shell cannot start here, the session says why and is skipped.
# Screenshots go to BUILD_DIR/e2e/gnome-*.png.
#
# Usage: tests/e2e/gnome-session.sh [BUILD_DIR]   (run as root, it makes a user for the shell)
SESSION=gnome
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/gnome.sh
source "$here/gnome.sh"

e2e_setup "${1:-build}"
# Ended before the shell, whatever happened.
programs=()
E2E_CLEANUP+=('for p in "${programs[@]}"; do kill -KILL "$p" 2>/dev/null; done')

e2e_step_start "gnome-shell headless on Wayland"
gnome_start_shell || e2e_skip "gnome-shell did not start: $gnome_missing"
# The empty desktop, which what the windows paint is told from.
sleep 1
screenshot "$work/desktop.png" || e2e_fail "the shell took no screenshot: $(cat "$work/gnome-remote.log")"
e2e_step_end

e2e_step_start "Spanish and French lexicons for the user, made from Debian's word lists"
lexicons="$HOME/.local/share/glyphory/lexicons"
mkdir -p "$lexicons"
for language in es:spanish fr:french; do
    "$prefix/bin/glyphory-lexc" --language "${language%%:*}" -o "$lexicons/${language%%:*}.lex" \
        "/usr/share/dict/${language#*:}" >"$work/lexc.log" 2>&1 ||
        e2e_fail "glyphory-lexc --language ${language%%:*}: $(cat "$work/lexc.log")"
done
chown -R "$GNOME_USER": "$HOME/.local"
e2e_step_end

# The shell's session bus carries the accessibility bus as a desktop's does.
a11y_env=(DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
# WAYLAND_DEBUG: the program's protocol log shows the token it activates its window with.
start() {
    local name=$1 from=$2
    shift 2
    e2e_start "$name" "$from" HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
        WAYLAND_DISPLAY="$WAYLAND_DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$@"
    programs+=("$started")
}

e2e_step_start "a start without a lexicon shows an error box that stays"
start no-lexicon "$broken"
box_pid=$started
wait_for 30 window_named "$box_title" || e2e_fail "no error box for the missing lexicon"
holds_for 3 window_named "$box_title" || e2e_fail "the error box closed by itself within 3 s"
screenshot "$shots/gnome-error.png"
gnome_do key Return
wait_for 5 no_window_named "$box_title" || e2e_fail "Return did not close the error box"
stop "$box_pid"
e2e_step_end

e2e_step_start "first start: the window alone, drawn active, the logo, then the list"
# The skinned window is its skin's title bar and frame around the 250 x 250 client area, and
# nothing of the shell's.
skin="$here/../../resources/skins/Skin1.ini"
skin_value() { sed -n "s/^$1 *= *//p" "$skin" | tr -d '\r'; }
frame=$(skin_value FrameWidth) title_height=$(skin_value TitleHeight)
skin_size="$((250 + 2 * frame))x$((250 + title_height + 2 * frame))"
convert "$logo" -resize 250x250! "$work/logo.png"
start first "$prefix" "${a11y_env[@]}"
first=$started
# The logo is up for three seconds from the window's first frame, and the shell may take a
# second for a screenshot on a busy machine: the first screenshot that shows the window shows
# the logo, and the window is named after.
first_painted() {
    painted_box && convert "$work/screen.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/window.png"
}
opened_on_logo() {
    awk "BEGIN { exit !($(logo_distance "$work/window.png") < 0.15) }" &&
        cp "$work/window.png" "$shots/$SESSION-logo.png"
}
wait_for 60 first_painted || e2e_fail "nothing painted for the window"
opened_on_logo || wait_for 3 logo_shown ||
    e2e_fail "the window did not open on the logo (distance $(logo_distance "$work/window.png"))"
wait_for 10 window_named "$main_title" || e2e_fail "no window named '$main_title'"
wait_for 6 logo_gone || e2e_fail "the logo did not give way to the list"
read -r _ _ shell_width shell_height <<<"$(window_named "$main_title")"
painted_box
[[ ${shell_width}x$shell_height == "$skin_size" && ${WIDTH}x$HEIGHT == "$skin_size" ]] ||
    e2e_fail "the window is ${shell_width}x$shell_height to the shell and ${WIDTH}x$HEIGHT on the screen, not its skin's $skin_size: a title bar of the shell's or of the toolkit's?"
(($(windows_named . | wc -l) == 1)) || e2e_fail "more windows than one: $(windows_named .)"
# The title bar where no text or button is, near its bottom, where its gradient ends in the
# skin's colour: nearer its active colour than its inactive one while the window has the
# focus, which it keeps while the person's keyboard stays.
drawn_active() {
    convert "$work/screen.png" -crop "1x1+$((X + WIDTH - 70))+$((Y + frame + title_height - 2))" \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: | python3 -c '
import sys
pixel = [int(v) for v in sys.stdin.read().split()]
def distance(colour):
    return sum((pixel[i] - int(colour[1 + 2 * i:3 + 2 * i], 16)) ** 2 for i in range(3))
sys.exit(0 if distance(sys.argv[1]) < distance(sys.argv[2]) else 1)' \
        "$(skin_value TitleActive)" "$(skin_value TitleInactive)"
}
window_focused "$main_title" || e2e_fail "the window does not have the focus"
drawn_active || e2e_fail "the window has the focus but draws itself inactive"
e2e_step_end

e2e_step_start "a rack typed into the edit box fills the list"
# shellcheck disable=SC2046
click_at $(edit_box)
# The key filter drops Ctrl+A: the old text goes as a user would remove it.
# shellcheck disable=SC2046 # thirty separate keys
gnome_do key End $(printf 'BackSpace %.0s' $(seq 30))
gnome_do type stainer
list_reads_rack_words stainer
list_and_picture_shots
e2e_step_end

e2e_step_start "the accessible tree, as a screen reader reads it (AT-SPI)"
check_accessible_tree "$first"
e2e_step_end

e2e_step_start "a start from a launcher's click brings the covered, then the minimized, window forward"
screenshot "$work/uncovered.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
# What the user sees of the window is the window again.
uncovered() {
    screenshot "$work/now.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
    awk "BEGIN { exit !($(picture_distance "$work/now.png" "$work/uncovered.png") < 0.05) }"
}
launcher_log="$work/glyphory-launcher.log"
install -m 755 "$here/gnome-launcher.py" "$work/"
# The second start inherits the launcher's environment, as from a dock.
(cd "$work" && exec "${E2E_AS[@]}" env HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    WAYLAND_DISPLAY="$WAYLAND_DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    GDK_BACKEND=wayland QT_QPA_PLATFORM=wayland PATH="$prefix/bin:$PATH" /usr/bin/python3 \
    "$work/gnome-launcher.py" "$(echo "$prefix"/share/applications/*.desktop)" \
    >"$launcher_log" 2>&1) &
programs+=("$!")
# The launcher's button fills its window: a click on it makes a start, the $1th, which must
# end well after handing the running window the launcher's token, and the window must be the
# one focused and on top.
start_from_launcher() {
    local token
    launcher_ended() { (($(grep -c '^ended' "$launcher_log") >= $1)); }
    click_at 640 400
    wait_for 15 launcher_ended "$1" || e2e_fail "the start from the launcher did not end"
    [[ $(grep '^ended' "$launcher_log" | tail -n 1) == "ended 0" ]] ||
        e2e_fail "the start from the launcher: $(cat "$launcher_log")"
    token=$(sed -n 's/^launched //p' "$launcher_log" | tail -n 1)
    [[ -n $token ]] || e2e_fail "the launcher handed over no token"
    (($(windows_named "$main_title" | wc -l) == 1)) || e2e_fail "two windows"
    wait_for 5 window_focused "$main_title" || e2e_fail "the first window did not get the focus"
    wait_for 3 uncovered || e2e_fail "the window did not come to the top"
    grep -q "xdg_activation_v1@[0-9]*.activate(\"$token\"" "$work/glyphory-first.log" ||
        e2e_fail "the first instance did not activate its window with the launcher's token"
    running "$first" || e2e_fail "the first instance ended"
}
if wait_for 20 grep -q '^shown' "$launcher_log"; then
    main_unfocused() { window_focused Launcher && ! window_focused "$main_title"; }
    wait_for 5 main_unfocused || e2e_fail "the launcher did not take the focus"
    uncovered && e2e_fail "the launcher does not cover the window"
    start_from_launcher 1
    screenshot "$shots/gnome-forward.png"
    # Minimized with its skin's button, then restored from the launcher.
    # shellcheck disable=SC2046
    click_at $(minimize_button)
    wait_for 5 window_minimized "$main_title" || e2e_fail "the minimize button did not minimize"
    start_from_launcher 2
else
    e2e_log "note: the launcher did not start (no GTK 3 for Python?): $(tail -n 3 "$launcher_log")"
fi
stop "${programs[-1]}"
e2e_step_end

e2e_step_start "Spanish and French from the system menu: niño and été typed on a Spanish keyboard"
chosen() { cat "$HOME/.config/glyphory/lexicon" 2>/dev/null; }
# Chooses the word list at position $1 (0 the default, then the installed ones by name) of the
# system menu's submenu, which opens on its first entry; F10 opens the menu.
choose_word_list() {
    # shellcheck disable=SC2046
    gnome_do key F10 w $(printf 'Down %.0s' $(seq "$1")) Return
    sleep 1
}
# Empties the edit box as a person would and types the keys after it.
type_keys() {
    # shellcheck disable=SC2046
    click_at $(edit_box)
    # shellcheck disable=SC2046
    gnome_do key End $(printf 'BackSpace %.0s' $(seq 30)) "$@"
    sleep 1
}
# The rows of the list as the accessible tree prints them: list item ' 4\tniño'.
list_rows() {
    check_accessible_tree "$first" >/dev/null 2>&1 || true
    cat "$shots/$SESSION-accessible-tree.txt"
}
choose_word_list 1
[[ $(chosen) == "$lexicons/es.lex" ]] || e2e_fail "the Spanish lexicon was not chosen: '$(chosen)'"
type_keys n i ntilde o
screenshot "$shots/gnome-spanish.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
rows=$(list_rows)
grep -qF "holds 'niño'" <<<"$rows" || e2e_fail "the ñ key did not type ñ: $(grep -F holds <<<"$rows")"
grep -qF "tniño'" <<<"$rows" || e2e_fail "the list holds no niño: $(grep 'list item' <<<"$rows" | head)"
choose_word_list 2
[[ $(chosen) == "$lexicons/fr.lex" ]] || e2e_fail "the French lexicon was not chosen: '$(chosen)'"
type_keys dead_acute e t dead_acute e
screenshot "$shots/gnome-french.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
rows=$(list_rows)
grep -qF "holds 'été'" <<<"$rows" || e2e_fail "the dead key did not type é: $(grep -F holds <<<"$rows")"
grep -qF "tete'" <<<"$rows" || e2e_fail "the list holds no ete: $(grep 'list item' <<<"$rows" | head)"
e2e_step_end

e2e_step_start "Help opens a window of its own, on the screen, which closing the program closes"
# shellcheck disable=SC2046
click_at $(help_button)
wait_for 10 window_named "Glyphory Help" || e2e_fail "no help window"
sleep 0.5
screenshot "$shots/gnome-help.png"
read -r _ _ help_width help_height <<<"$(window_named "Glyphory Help")"
((help_width <= 1280 && help_height <= 800)) ||
    e2e_fail "the help window is larger than the screen: ${help_width}x$help_height"
# The help window may cover the program's window: the user brings that forward by its title
# bar first.
click_at $((X + 60)) $((Y + 10))
wait_for 5 window_focused "$main_title" || e2e_fail "a click on the title bar did not focus the window"
# shellcheck disable=SC2046
click_at $(close_button)
wait_for 10 ended "$first" || e2e_fail "the program did not end"
wait_for 5 no_window_named "$main_title" || e2e_fail "the window outlived the program"
wait_for 5 no_window_named "Glyphory Help" || e2e_fail "the help window outlived the program"
e2e_step_end

e2e_finish
