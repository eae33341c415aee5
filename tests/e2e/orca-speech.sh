# shellcheck shell=bash
# The window read by a real screen reader (sourced after lib.sh and x11.sh): Debian's Orca on
# the session's accessibility bus, with settings of its own, what it says taken from its debug
# log, which holds every utterance ("SPEECH OUTPUT: 'text'"), rather than heard.

# Starts Orca on the accessibility bus of a11y_env with fresh settings and waits until it
# listens. Sets orca_log, the file its speech is read from. Returns 1 (after a note) where
# Orca is not installed; fails when it does not come up.
orca_start() {
    command -v orca >/dev/null || {
        e2e_log "note: Orca is not installed (package orca); no screen reader is heard here"
        return 1
    }
    local home="$work/orca"
    mkdir -p "$home/prefs" "$home/config" "$home/data" "$home/cache"
    mkdir -m 700 "$home/runtime"
    orca_log="$home/debug.out"
    # Orca writes its log through a buffer unless the log is a terminal: under script(1) it is
    # one, and each line reaches the file as it is written. No speech server starts (none is
    # found in the empty runtime folder and Orca does not start one), so nothing is heard and
    # nothing of it is left behind.
    (exec "${E2E_AS[@]}" env "${a11y_env[@]}" HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 SHELL=/bin/sh \
        script --quiet --flush --command "exec orca --user-prefs $home/prefs --debug-file /dev/tty" \
        "$orca_log" </dev/null >"$home/script.out" 2>&1) &
    orca_pid=$!
    E2E_CLEANUP+=("orca_stop")
    wait_for 30 grep -q 'Startup complete' "$orca_log" ||
        e2e_fail "Orca did not start: $(tail -n 5 "$orca_log" 2>/dev/null)"
}

# Ends Orca, then script(1), which waits for it (Orca killed, when it does not end, before
# script(1), whose child it is); what Orca said goes to $1 when given.
orca_stop() {
    local reader
    if reader=$(pgrep -P "$orca_pid"); then
        kill "$reader" 2>/dev/null
        wait_for 5 ended "$orca_pid" || kill -KILL "$reader" 2>/dev/null
    fi
    wait_for 5 ended "$orca_pid" || kill -KILL "$orca_pid" 2>/dev/null
    wait "$orca_pid" 2>/dev/null || true
    [[ -z ${1:-} ]] || orca_said_since 0 >"$1"
}

# What Orca said after the line $1 of its log, an utterance a line. Each is logged as
# SPEECH OUTPUT: 'text'[ voice=NAME]{voice's settings}.
orca_said_since() {
    sed -n "$(($1 + 1)),\$ s/.*SPEECH OUTPUT: '\(.*\)' *\(voice=[^{]*\)\?{.*/\1/p" "$orca_log"
}

# Runs the command after $1 (a key press, a click) and waits up to 5 s for Orca to say
# something that the extended regular expression $1 matches; fails with what it said instead.
orca_says_after() {
    local expected=$1
    shift
    orca_mark=$(wc -l <"$orca_log")
    "$@"
    orca_also_said "$expected" "after $*"
}

# Waits up to 5 s for Orca to have said, since the last orca_says_after's command, something
# that the extended regular expression $1 matches; fails with what it said instead, saying
# when ($2).
orca_also_said() {
    said() { orca_said_since "$orca_mark" | grep -Eq "$1"; }
    wait_for 5 said "$1" ||
        e2e_fail "${2:-then}, Orca did not say /$1/ but: $(orca_said_since "$orca_mark" | paste -sd '|')"
}
