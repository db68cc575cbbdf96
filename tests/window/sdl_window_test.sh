#!/usr/bin/env bash
# The SDL backend's window under a virtual X server without a window
# manager, driving the stand-in player of tests/platform/fixtures/driver:
#   - a pointer moved by another program, without any motion of the device,
#     is read where it is (it is not left where the device last moved it);
#   - once a message box was answered from the keyboard, which gave the box
#     the focus, the window has the focus again and the player goes on.
#   sdl_window_test.sh FIXTURE_PLAYER
set -euo pipefail
source "$(dirname "$0")/x_windows.sh"
player=$(realpath "$1")
cd "$work"
step_seconds=10

fail() {
  echo "FAIL: $*" >&2
  echo "--- seen.txt" >&2; cat seen.txt >&2 2>/dev/null || true
  echo "--- stderr" >&2; cat stderr.txt >&2 2>/dev/null || true
  exit 1
}

seen_line() { grep -E -- "$1" seen.txt; }
input_after_box() { grep -A1 -E ' box 6$' seen.txt | grep -qF ' input '; }

printf '%s\n' 'present 000080' 'input' 'held' 'free' 'box 36 question' 'wait 100' 'input' >fixture.txt
SDL_AUDIODRIVER=dummy "$player" 2>stderr.txt &
pid=$!
window=$(await window_of_class sdl_fixture_player) || fail "no window"
await seen_line ' input ' >/dev/null || fail "the first input was not read"

# A warp, as another program moves the pointer; then a key, so that the
# player notes where it reads the pointer.
xdotool mousemove --window "$window" 200 300
xdotool keydown Return
await seen_line ' input keys=28 ' >/dev/null || fail "the key was not seen"
xdotool keyup Return
seen_line ' input keys=28 buttons=0 pointer=200,300 ' >/dev/null ||
  fail "the pointer, moved to 200,300, was read elsewhere: $(seen_line ' input keys=28 ')"
await seen_line ' free$' >/dev/null || fail "the key was not released"

answer_box "$window" fixture
await seen_line ' box 6$' >/dev/null || fail "the box did not answer Yes"
await input_after_box || fail "the player did not go on after the box"
focus_is "$window" || fail "the window does not have the focus after the box"
wait "$pid" || fail "the player ended with status $?"
pid=""
echo "sdl window test passed"
