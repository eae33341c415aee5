#!/usr/bin/env bash
# The word lists of other languages under openbox on Xvfb, used as a person would: French and
# Spanish lexicons made with glyphory-lexc from Debian's word lists and installed for the user,
# chosen from the system menu with the keyboard, "niño" typed with real key events (ntilde, and
# with Compose) and an accented letter with a dead key, the list read through the accessible
# tree, the choice kept for the next start, a second start with --lexicon that switches the running window, a
# second user's choice kept apart from the first's, and the time from a keystroke to the
# repainted list on the Polish list.
# Screenshots go to BUILD_DIR/e2e/lexicon-*.png.
#
# Usage: tests/e2e/lexicon-session.sh [BUILD_DIR]
SESSION=lexicon
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
# shellcheck source=tests/e2e/x11.sh
source "$here/x11.sh"

e2e_setup "${1:-build}"
for list in french spanish; do
    [[ -f /usr/share/dict/$list ]] || e2e_fail "no /usr/share/dict/$list (scripts/install-deps.sh)"
done
x11_start_display
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export XDG_DATA_HOME="$HOME/data" XDG_CONFIG_HOME="$HOME/config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/glyphory/lexicons"
chmod 700 "$XDG_RUNTIME_DIR"
openbox >"$work/openbox.log" 2>&1 &
E2E_CLEANUP+=("kill $!")
wait_for 10 xprop -root -notype _NET_SUPPORTING_WM_CHECK || e2e_fail "openbox did not start"
accessibility_bus
programs=()
E2E_CLEANUP+=('for p in "${programs[@]}"; do kill -KILL "$p" 2>/dev/null; done')
start() { e2e_start "$@" && programs+=("$started"); }
chosen() { cat "$XDG_CONFIG_HOME/glyphory/lexicon" 2>/dev/null; }

e2e_step_start "French and Spanish lexicons made from Debian's word lists"
for language in fr:french es:spanish; do
    "$prefix/bin/glyphory-lexc" --language "${language%%:*}" \
        -o "$XDG_DATA_HOME/glyphory/lexicons/${language%%:*}.lex" \
        "/usr/share/dict/${language#*:}" >"$work/lexc.log" 2>&1 ||
        e2e_fail "glyphory-lexc --language ${language%%:*}: $(cat "$work/lexc.log")"
done
e2e_step_end

# Starts the program and waits for its list to be usable.
open_window() {
    start "$1" "$prefix" "${a11y_env[@]}"
    window_pid=$started
    wait_for 60 window_named "$main_title" || e2e_fail "no window"
    window=$(window_named "$main_title")
    sleep 4 # the logo
    window_geometry "$window"
}

# Chooses the word list at position $1 (0 the default, then the installed ones by name) of the
# system menu's submenu, which opens on its first entry.
choose_word_list() {
    xdotool windowactivate --sync "$window"
    # F10 opens it; openbox keeps Alt+Space for its own menu.
    xdotool key --clearmodifiers F10
    sleep 0.5
    xdotool key w
    sleep 0.5
    # shellcheck disable=SC2046
    xdotool key $(printf 'Down %.0s' $(seq "$1")) Return
    sleep 1
}

# Empties the edit box as a person would and types the keys after it.
type_keys() {
    # shellcheck disable=SC2046
    click_at $(edit_box)
    # shellcheck disable=SC2046
    xdotool key --clearmodifiers End $(printf 'BackSpace %.0s' $(seq 30))
    xdotool key --delay 60 "$@"
    sleep 1
}

# The rows of the list as the accessible tree prints them: list item ' 3\tete'.
list_rows() {
    check_accessible_tree "$window_pid" >/dev/null 2>&1 || true
    cat "$shots/$SESSION-accessible-tree.txt"
}

e2e_step_start "Spanish from the system menu: niño typed with ntilde"
open_window first
choose_word_list 1
[[ $(chosen) == "$XDG_DATA_HOME/glyphory/lexicons/es.lex" ]] ||
    e2e_fail "the Spanish lexicon was not chosen: '$(chosen)'"
type_keys n i ntilde o
screenshot "$shots/lexicon-spanish.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
rows=$(list_rows)
grep -qF "holds 'niño'" <<<"$rows" || e2e_fail "ntilde did not type ñ: $(grep -F "holds" <<<"$rows")"
grep -qF "tniño'" <<<"$rows" || e2e_fail "the list holds no niño: $(grep -i 'list item' <<<"$rows" | head)"
e2e_step_end

e2e_step_start "French from the system menu: été typed with a dead key"
choose_word_list 2
[[ $(chosen) == "$XDG_DATA_HOME/glyphory/lexicons/fr.lex" ]] ||
    e2e_fail "the French lexicon was not chosen: '$(chosen)'"
setxkbmap -layout us -variant intl
# On the international layout the apostrophe key is a dead acute: it and e type é.
type_keys dead_acute e t dead_acute e
setxkbmap -layout us
screenshot "$shots/lexicon-french.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
rows=$(list_rows)
grep -qF "holds 'été'" <<<"$rows" ||
    e2e_fail "the dead key did not type é: $(grep -F "holds" <<<"$rows")"
# The French tiles have no accents: é is the tile e, and the list writes it so.
grep -qF "tete'" <<<"$rows" || e2e_fail "the list holds no ete: $(grep -i 'list item' <<<"$rows" | head)"
stop "$window_pid"
e2e_step_end

e2e_step_start "a new start keeps the French lexicon"
open_window second
type_keys e t e
rows=$(list_rows)
grep -qF "tete'" <<<"$rows" || e2e_fail "the restarted window did not keep French"
e2e_step_end

e2e_step_start "glyphory --lexicon while it runs switches the running window"
second_start=$(cd "$work" && PATH="$prefix/bin:$PATH" timeout 20 glyphory --lexicon es 2>&1) ||
    e2e_fail "the second start failed: $second_start"
wait_for 10 eval '[[ $(chosen) == "$XDG_DATA_HOME/glyphory/lexicons/es.lex" ]]' ||
    e2e_fail "the second start did not keep Spanish: '$(chosen)'"
# ñ composed this time: Compose, ~, n.
type_keys n i Multi_key asciitilde n o
rows=$(list_rows)
grep -qF "tniño'" <<<"$rows" || e2e_fail "the running window did not switch to Spanish"
(( $(visible_windows "$main_title") == 1 )) || e2e_fail "a second window opened"
e2e_step_end

e2e_step_start "a second user's choice is their own"
# Another user on the same display, with a home of their own: their start opens a window of
# their own on the default list, and their choice changes nothing of the first user's.
second_as=()
if (($(id -u) == 0)); then
    id glyphory-e2e-second >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            glyphory-e2e-second || e2e_fail "cannot make the user glyphory-e2e-second"
    second_as=(setpriv "--reuid=$(id -u glyphory-e2e-second)" \
        "--regid=$(id -g glyphory-e2e-second)" --clear-groups)
fi
second_home="$work/second-home"
mkdir -p "$second_home/runtime" "$work/shared"
cp "$XDG_DATA_HOME/glyphory/lexicons/fr.lex" "$work/shared/fr.lex"
chmod 755 "$work/shared"
chmod 644 "$work/shared/fr.lex"
chmod 700 "$second_home/runtime"
((${#second_as[@]} == 0)) || chown -R glyphory-e2e-second: "$second_home"
second_env=(HOME="$second_home" XDG_RUNTIME_DIR="$second_home/runtime"
    XDG_CONFIG_HOME="$second_home/config" XDG_DATA_HOME="$second_home/data")
(cd "$work" && exec "${second_as[@]}" env "${second_env[@]}" PATH="$prefix/bin:$PATH" \
    glyphory --lexicon "$work/shared/fr.lex" >"$work/glyphory-second-user.log" 2>&1) &
programs+=("$!")
wait_for 60 eval '(( $(visible_windows "$main_title") == 2 ))' ||
    e2e_fail "the second user's start opened no window of their own: $(cat "$work/glyphory-second-user.log")"
wait_for 10 eval '[[ -f $second_home/config/glyphory/lexicon ]]' ||
    e2e_fail "the second user's choice was not kept"
[[ $(cat "$second_home/config/glyphory/lexicon") == "$work/shared/fr.lex" ]] ||
    e2e_fail "the second user kept '$(cat "$second_home/config/glyphory/lexicon")'"
[[ $(chosen) == "$XDG_DATA_HOME/glyphory/lexicons/es.lex" ]] ||
    e2e_fail "the second user's choice changed the first user's: '$(chosen)'"
stop "${programs[-1]}"
wait_for 10 eval '(( $(visible_windows "$main_title") == 1 ))' ||
    e2e_fail "the second user's window did not close"
# The first user's window, under the other until now, still searches Spanish.
xdotool windowactivate --sync "$window"
type_keys n i ntilde o
rows=$(list_rows)
grep -qF "tniño'" <<<"$rows" || e2e_fail "the first user's window left Spanish"
e2e_step_end

e2e_step_start "the time from a keystroke to the repainted list (Polish, 25-tile rack)"
# Measured as under openbox with the default list: the 25th tile of a rack of the Polish list,
# a list of four million words.
if [[ -f /usr/share/dict/polish ]]; then
    "$prefix/bin/glyphory-lexc" --language pl -o "$XDG_DATA_HOME/glyphory/lexicons/pl.lex" \
        /usr/share/dict/polish >"$work/lexc.log" 2>&1 ||
        e2e_fail "glyphory-lexc --language pl: $(cat "$work/lexc.log")"
    (cd "$work" && PATH="$prefix/bin:$PATH" timeout 60 glyphory --lexicon pl) ||
        e2e_fail "glyphory --lexicon pl failed"
    wait_for 30 eval '[[ $(chosen) == "$XDG_DATA_HOME/glyphory/lexicons/pl.lex" ]]' ||
        e2e_fail "the Polish lexicon was not chosen: '$(chosen)'"
    rack='aaeiioozyrrsstwnkcłąęóśż'
    # xdotool types a letter that the keyboard map lacks by mapping a spare key to it for the
    # moment, and now and then one is lost: typed again until the box holds the whole rack.
    for _ in 1 2 3; do
        # shellcheck disable=SC2046
        click_at $(edit_box)
        # shellcheck disable=SC2046 # thirty separate keys
        xdotool key --clearmodifiers End $(printf 'BackSpace %.0s' $(seq 30))
        xdotool type --delay 120 "$rack"
        sleep 2
        grep -qF "holds '$rack'" <<<"$(list_rows)" && break
    done
    grep -qF "holds '$rack'" <<<"$(list_rows)" ||
        e2e_fail "the Polish rack was not typed: $(grep -F holds <<<"$(list_rows)")"
    screenshot "$shots/lexicon-polish.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
    log_keystroke_latency d 15 "keystroke to repainted list (Polish)"
else
    e2e_log "note: no Polish word list; no figure"
fi
stop "$window_pid"
e2e_step_end

e2e_finish
