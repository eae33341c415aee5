# shellcheck shell=bash
# Helpers shared by the end-to-end sessions (sourced, not run): the installed program in a
# work folder of its own, waiting, reading the word list off a picture, timing, and failing
# with what the user would have seen. Each session script sets SESSION (its name), calls
# e2e_setup with the build folder and provides screenshot FILE [X Y W H] (the whole screen
# without a region).

set -euo pipefail
# To see every check that fails, a failed command must not end the session either.
[[ ${E2E_KEEP_GOING:-0} == 1 ]] && set +e

e2e_log() { echo "$SESSION: $*"; }

# Called by the session on exit; sessions add their own clean-up to E2E_CLEANUP.
E2E_CLEANUP=()
e2e_cleanup() {
    local step
    for step in "${E2E_CLEANUP[@]}"; do eval "$step" || true; done
    rm -rf "$work"
}

# Stops the session at the first failed check; with E2E_KEEP_GOING=1 it notes the failure and
# goes on, to see every check that fails (the session still fails at its end, e2e_finish).
E2E_FAILURES=0
e2e_fail() {
    echo "$SESSION: FAILED: $*" >&2
    if [[ ${E2E_KEEP_GOING:-0} == 1 ]]; then
        E2E_FAILURES=$((E2E_FAILURES + 1))
        return 0
    fi
    local log
    for log in "$work"/glyphory-*.log; do
        [[ -s $log ]] && tail -n 40 "$log" | sed "s|^|$SESSION: ${log##*/}: |" >&2
    done
    screenshot "$shots/$SESSION-failure.png" 2>/dev/null &&
        echo "$SESSION: the screen at the failure: $shots/$SESSION-failure.png" >&2
    exit 1
}

# Ends a session that cannot run here (its desktop is not installed or does not start) as
# skipped, with the reason, which desktop-session.sh tells from a failure by the status 77.
e2e_skip() {
    echo "$SESSION: SKIPPED: $*" >&2
    exit 77
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# Runs the command after $1 every 0.1 s for $1 seconds; fails as soon as it fails once.
holds_for() {
    local seconds=$1
    shift
    local end
    end=$(($(date +%s%N) + seconds * 1000000000))
    while (($(date +%s%N) < end)); do
        "$@" >/dev/null 2>&1 || return 1
        sleep 0.1
    done
}

# Timings of the session's steps, printed at its end.
E2E_TIMES=()
e2e_step_start() { step_name=$1 step_began=$(date +%s%N); e2e_log "$1"; }
e2e_step_end() {
    E2E_TIMES+=("$(printf '%-44s %6d ms' "$step_name" $((($(date +%s%N) - step_began) / 1000000)))")
}
# The session's end: its timings, and its verdict.
e2e_finish() {
    local line
    e2e_log "timings:"
    for line in "${E2E_TIMES[@]}"; do e2e_log "  $line"; done
    if ((E2E_FAILURES > 0)); then
        e2e_log "FAILED: $E2E_FAILURES checks"
        exit 1
    fi
    e2e_log "passed; screenshots in $shots/$SESSION-*.png"
}

# A work folder (readable by the session's user, who may not be us), the program installed
# into $prefix from the build folder $1, and a second prefix without a lexicon and without
# help ($broken), for the error boxes. Screenshots go to $shots (BUILD_DIR/e2e).
e2e_setup() {
    build_dir=$(realpath "$1")
    shots="$build_dir/e2e"
    mkdir -p "$shots"
    # A failure's picture from an earlier run would read as this run's.
    rm -f "$shots/$SESSION-failure.png"
    work=$(mktemp -d)
    chmod 755 "$work"
    trap e2e_cleanup EXIT
    trap "exit 143" TERM INT
    prefix="$work/prefix"
    broken="$work/broken"
    cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    cp -a "$prefix" "$broken"
    rm -f "$broken"/lib/glyphory/OSPD.lex "$broken"/lib/glyphory/Glyphory.chm
    program_dir=$(dirname "$(readlink -f "$prefix/bin/glyphory")")
    [[ -f $program_dir/OSPD.lex ]] || e2e_fail "no lexicon installed beside $program_dir/glyphory"
    # The command the desktop entry runs.
    command=$(sed -n 's/^Exec=//p' "$prefix"/share/applications/*.desktop)
    [[ $command == glyphory ]] || e2e_fail "the desktop entry runs '$command'"
}

# Chooses the session's user and sets E2E_AS to run commands as it: ourselves, or as root the
# system user $1, made for the session (and kept for later runs). Compositors refuse root or
# lose its capabilities; each desktop has a user of its own, so that no session's files or
# processes are taken for another's.
e2e_user() {
    if (($(id -u) != 0)); then
        E2E_AS=()
        return
    fi
    id "$1" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$1" ||
        e2e_fail "cannot make the user $1"
    # setpriv runs the program in its own place, so that its process id is the program's.
    E2E_AS=(setpriv "--reuid=$(id -u "$1")" "--regid=$(id -g "$1")" --clear-groups)
}

# A missing help file, as each desktop shows it: the program started (the session's start) from
# a copy of the install without its help file, Help clicked, and the help engine's box, which
# names the file, stays, and closes on Return, with the program going on. The session gives
# main_window_shown (waits for the window and its logo, sets X Y WIDTH HEIGHT), other_windows
# PID (the program's windows but its main one: "id x y width height" a line) and close_box ID
# (Return to the box). The box's picture goes to $SESSION-no-help.png.
check_missing_help_box() {
    local nohelp="$work/nohelp" pid box mx my mw mh text
    cp -a "$prefix" "$nohelp"
    rm -f "$nohelp/lib/glyphory/Glyphory.chm"
    start nohelp "$nohelp"
    pid=$started
    main_window_shown || e2e_fail "no window without a help file"
    # shellcheck disable=SC2046
    click_at $(help_button)
    wait_for 10 shows_box "$pid" || e2e_fail "no message box for the missing help file"
    holds_for 2 shows_box "$pid" || e2e_fail "the help engine's box closed by itself"
    read -r box mx my mw mh _ <<<"$(other_windows "$pid" | head -n 1)"
    screenshot "$work/message.png" "$mx" "$my" "$mw" "$mh"
    cp "$work/message.png" "$shots/$SESSION-no-help.png"
    text=$(read_picture "$work/message.png")
    grep -qi 'Glyphory.chm' <<<"$text" || e2e_fail "the box does not name the help file: $text"
    close_box "$box"
    wait_for 5 shows_no_box "$pid" || e2e_fail "Return did not close the help engine's box"
    running "$pid" || e2e_fail "the program ended after the missing help file"
    stop "$pid"
}
shows_box() { other_windows "$1" | grep -q .; }
shows_no_box() { ! shows_box "$1"; }

# Starts the program installed in prefix $2 as the desktop entry runs it, from the work folder,
# with the environment after it (VAR=value ...), as the session's user (E2E_AS, a command that
# runs the rest of its line as that user, in its place); its log is glyphory-$1.log, its
# process id goes to $started.
E2E_AS=()
e2e_start() {
    local name=$1 from=$2
    shift 2
    (cd "$work" && exec "${E2E_AS[@]}" env "$@" PATH="$from/bin:$PATH" "$command" \
        >"$work/glyphory-$name.log" 2>&1) &
    started=$!
}

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# Reads the picture $1 with tesseract (enlarged, grey) and prints the text.
read_picture() {
    convert "$1" -resize 300% -colorspace Gray "$work/ocr.png"
    tesseract "$work/ocr.png" "$work/ocr" >/dev/null 2>&1
    tr -s '\n' ' ' <"$work/ocr.txt"
}

# True when the text read off the list ($3) holds at least three of the words that the
# installed glyphory-find lists for the rack $1 from the length $2 on.
list_reads_rack() {
    local word found=0
    for word in $("$prefix/bin/glyphory-find" --min-length "$2" "$1"); do
        grep -qiw "$word" <<<"$3" && found=$((found + 1))
    done
    ((found >= 3))
}

# With the rack $1 in the edit box of the window at X, Y: steps up to the words of its length,
# which read more surely than two letters, and reads them off the list.
list_reads_rack_words() {
    sleep 0.5
    # shellcheck disable=SC2046
    click_at $(step_up_button) $((${#1} - 2))
    sleep 0.5
    # shellcheck disable=SC2046
    screenshot "$work/list.png" $(list_region)
    text=$(read_picture "$work/list.png")
    list_reads_rack "$1" "${#1}" "$text" || e2e_fail "the list does not read the rack's words: $text"
    e2e_log "the list reads: $text"
}

# The window at X, Y with its list, then with its picture: $SESSION-list.png and -promo.png.
list_and_picture_shots() {
    screenshot "$shots/$SESSION-list.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
    # shellcheck disable=SC2046
    click_at $(picture_button)
    sleep 0.5
    screenshot "$shots/$SESSION-promo.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
    # shellcheck disable=SC2046
    click_at $(picture_button)
}

# How far apart two pictures of the same size are: ImageMagick's RMSE, 0 (same) to 1.
picture_distance() {
    compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

# How far the client area of the window at X, Y (WIDTH x HEIGHT) is from the logo, made into
# $work/logo.png before the start (0 the same, 1 nothing alike); the window as it was looked at
# is in $work/window.png.
from_logo() {
    screenshot "$work/window.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
    logo_distance "$work/window.png"
}
# How far the client area of the picture $1 of the window is from the logo.
logo_distance() {
    convert "$1" -crop "250x250+$(((WIDTH - 250) / 2))+$((HEIGHT - 250 - (WIDTH - 250) / 2))" \
        +repage "$work/now.png"
    picture_distance "$work/now.png" "$work/logo.png"
}
logo_shown() {
    awk "BEGIN { exit !($(from_logo) < 0.15) }" && cp "$work/window.png" "$shots/$SESSION-logo.png"
}
logo_gone() { awk "BEGIN { exit !($(from_logo) > 0.3) }"; }

# Ends the program $1 and waits for it.
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# The CPU time, user and system, that the process $1 uses in the next $2 seconds, in seconds
# ("0.07").
cpu_used() {
    local before after
    # The command name may hold blanks; the figures come after its closing parenthesis.
    before=$(sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }') || return 1
    sleep "$2"
    after=$(sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }') || return 1
    awk "BEGIN { printf \"%.2f\", ($after - $before) / $(getconf CLK_TCK) }"
}

# The socket through which a second start reaches the running instance, for the guard's folder
# in the runtime folder $1.
instance_socket() { echo "$1/glyphory/Glyphory-Brimvale-Software.socket"; }

# Holds $2 idle connections to the socket $1 as the session's user, as a hostile process of the
# same user would, replacing those the program closes; its process id goes to $held, its report
# ("held N of COUNT, refused R", after a second) to $work/held.log.
hold_connections() {
    local python=/usr/bin/python3
    [[ -x $python ]] || python=python3
    # A copy the session's user can read wherever the source tree is.
    install -m 755 "$(dirname "${BASH_SOURCE[0]}")/hold-connections.py" "$work/"
    (exec "${E2E_AS[@]}" "$python" "$work/hold-connections.py" "$1" "$2" >"$work/held.log" 2>&1) &
    # shellcheck disable=SC2034 # read by the session
    held=$!
    wait_for 10 grep -q held "$work/held.log"
}

# The program $1, its descriptors limited as in a usual desktop session (1024), faces 1,100
# idle connections held on its guard's socket in $XDG_RUNTIME_DIR: its window may use at most
# 1 s of CPU in the next 5 s. The connections stay held (hold_connections) for the session to
# go on with.
idles_with_connections_held() {
    local used
    # Set as its user: root may lack the capability to change another user's limits.
    "${E2E_AS[@]}" prlimit --pid "$1" --nofile=1024:1024 ||
        e2e_fail "cannot set the window's descriptor limit"
    hold_connections "$(instance_socket "$XDG_RUNTIME_DIR")" 1100 ||
        e2e_fail "the connections were not held: $(cat "$work/held.log")"
    programs+=("$held")
    used=$(cpu_used "$1" 5)
    e2e_log "CPU used in 5 s with the connections held: $used s ($(cat "$work/held.log"))"
    awk "BEGIN { exit !($used <= 1) }" || e2e_fail "the window used $used s of CPU in 5 s"
}

# A session bus of its own, or the desktop's whose address is $1, with the accessibility bus on
# it (at-spi-bus-launcher, run as the session's user, which starts the registry when asked),
# ended with the session. Sets a11y_env: the environment under which a program started with it
# speaks to screen readers (Qt does so only when asked, or with QT_LINUX_ACCESSIBILITY_ALWAYS_ON)
# and under which accessible-tree.py reads it.
# shellcheck disable=SC2120 # most sessions start a bus of their own
accessibility_bus() {
    local address=${1:-} started
    if [[ -z $address ]]; then
        started=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) ||
            e2e_fail "no session bus for the accessibility bus"
        address=$(sed -n 1p <<<"$started")
        E2E_CLEANUP+=("kill $(sed -n 2p <<<"$started")")
    fi
    (DBUS_SESSION_BUS_ADDRESS=$address exec "${E2E_AS[@]}" \
        /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1) &
    E2E_CLEANUP+=("kill $!")
    a11y_env=(DBUS_SESSION_BUS_ADDRESS="$address" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
    wait_for 10 "${E2E_AS[@]}" env "${a11y_env[@]}" dbus-send --session --print-reply \
        --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress ||
        e2e_fail "the accessibility bus did not start"
}

# Reads the accessible tree of the program $1 (a process id) as a screen reader would, as the
# session's user, and checks it (accessible-tree.py); the tree goes to
# $shots/$SESSION-accessible-tree.txt.
check_accessible_tree() {
    local python=/usr/bin/python3 tree="$shots/$SESSION-accessible-tree.txt"
    # A copy the session's user can read wherever the source tree is.
    install -m 644 "$(dirname "${BASH_SOURCE[0]}")/accessible-tree.py" "$work/"
    "${E2E_AS[@]}" env "${a11y_env[@]}" "$python" "$work/accessible-tree.py" "$1" \
        >"$tree" 2>&1 || e2e_fail "the accessible tree: $(cat "$tree")"
    e2e_log "the accessible tree: $(grep -c . "$tree") nodes read, in $tree"
}

# The program's own options answer without a display: --version and --help print and end with
# 0, anything else (a toolkit's option as well) ends with 2 and opens no window.
answers_without_display() {
    local out status
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/glyphory" --version 2>&1) ||
        e2e_fail "glyphory --version without a display: $out"
    [[ $out =~ ^glyphory\ [0-9.]+$ ]] || e2e_fail "glyphory --version printed '$out'"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/glyphory" --help 2>&1) ||
        e2e_fail "glyphory --help without a display: $out"
    [[ $out == "Usage: glyphory "* ]] || e2e_fail "glyphory --help printed '$out'"
    status=0
    timeout 10 env -u WAYLAND_DISPLAY "$prefix/bin/glyphory" -reverse >/dev/null 2>&1 || status=$?
    ((status == 2)) || e2e_fail "glyphory -reverse ended with $status, not 2"
}

# The window's titles, and the logo it opens on (read by the session scripts).
# shellcheck disable=SC2034
main_title='^Glyphory - v'
box_title='^Glyphory  - Brimvale Software$'
logo="$(dirname "${BASH_SOURCE[0]}")/../../resources/pictures/logo.jpg"

# Where things are in the skinned window, from its top-left corner X, Y and its size WIDTH x
# HEIGHT as the session read them (the skin's title bar is part of the window): the client area
# is 250 x 250 at its bottom, centred.
edit_box() { echo "$((X + WIDTH / 2)) $((Y + HEIGHT - 60))"; }
help_button() { echo "$((X + WIDTH - 50)) $((Y + HEIGHT - 22))"; }
close_button() { echo "$((X + WIDTH - 15)) $((Y + 12))"; }
minimize_button() { echo "$((X + WIDTH - 33)) $((Y + 12))"; }
step_up_button() { echo "$((X + WIDTH / 2 + 27)) $((Y + HEIGHT - 23))"; }
picture_button() { echo "$((X + WIDTH - 51)) $((Y + 12))"; }
list_region() { echo "$((X + (WIDTH - 250) / 2 + 8)) $((Y + HEIGHT - 250 + 4)) 234 150"; }
