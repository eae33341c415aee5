#!/usr/bin/env bash
# The end-to-end session: the installed program used as a person would, under an X11 window
# manager (openbox-session.sh), on word lists of other languages (lexicon-session.sh), as a
# native client of a Wayland compositor (wayland-session.sh), under KDE Plasma's KWin
# (kde-session.sh) and under GNOME Shell (gnome-session.sh). Each runs even when one before it
# failed; the session fails when any does.
# A session whose desktop cannot start here says why and is skipped. Screenshots go to
# BUILD_DIR/e2e/.
#
# Usage: tests/e2e/desktop-session.sh [BUILD_DIR]
#   E2E_SESSIONS="openbox lexicon wayland kde gnome"  the sessions to run
#   E2E_KEEP_GOING=1                 go on after a failed check, to see all that fail
set -uo pipefail

here=$(dirname "${BASH_SOURCE[0]}")
build_dir=${1:-build}
failed=()
skipped=()
for session in ${E2E_SESSIONS:-openbox lexicon wayland kde gnome}; do
    began=$SECONDS
    status=0
    bash "$here/$session-session.sh" "$build_dir" || status=$?
    case $status in
        0) ;;
        77) skipped+=("$session") ;; # e2e_skip
        *) failed+=("$session") ;;
    esac
    echo "desktop-session: $session took $((SECONDS - began)) s"
done
((${#skipped[@]} == 0)) || echo "desktop-session: skipped: ${skipped[*]}"
if ((${#failed[@]} > 0)); then
    echo "desktop-session: FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "desktop-session: passed"
