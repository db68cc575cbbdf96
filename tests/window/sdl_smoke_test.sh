#!/usr/bin/env bash
# The SDL backend in a real window, under a virtual X server without a window
# manager, driving the stand-in player of fixtures/driver: the caption in
# UTF-8, the icon, the 640 x 480 client area, pointer warps, keys and buttons
# through X, presents held to the display's pace, a message box answered by
# the keyboard, the close, a run without any audio device; and, with no window
# manager to help: a pointer moved by another program (without any motion of
# the device) is read where it is, and after a box answered from the keyboard
# the window has the focus again and the player goes on.
#   sdl_smoke_test.sh FIXTURE_PLAYER
set -euo pipefail
source "$(dirname "$0")/x_windows.sh"
player=$(realpath "$1")
cd "$work"
step_seconds=30  # the longest any step may take, on a machine as busy as it gets

fail() {
  echo "FAIL: $*" >&2
  echo "--- seen.txt" >&2; cat seen.txt >&2 2>/dev/null || true
  echo "--- stderr" >&2; cat stderr.txt >&2 2>/dev/null || true
  echo "--- windows" >&2; xwininfo -root -tree >&2 2>&1 || true
  echo "--- X server" >&2; cat "$work/xvfb.log" >&2 2>/dev/null || true
  exit 1
}

expect() { await "$@" >/dev/null || fail "timed out waiting for: $*"; }
seen_line() { grep -E -- "$1" seen.txt; }
seen_twice() { [[ $(grep -cE -- "$1" seen.txt) == 2 ]]; }

# Run 1: a dummy audio device, the whole input round.
printf '%s\n' \
  "caption Vardel$(printf '\x83X\x83N\x83\x8A\x83v\x83g')" \
  'present 000080' 'pointer 100 120' 'input' 'held' 'free' 'held' 'free' \
  'present 000080' 'present 000080' 'present 000080' 'present 000080' 'present 000080' \
  'present 000080' 'present 000080' 'present 000080' 'present 000080' 'present 000080' \
  'present 000080' 'present 000080' 'present 000080' 'present 000080' 'present 000080' \
  'present 000080' 'present 000080' 'present 000080' 'present 000080' 'present 000080' \
  'input' \
  "box 36 $(printf '\x82\xCD\x82\xA2')" \
  'untilclosed' >fixture.txt
rm -f seen.txt  # nothing seen in an earlier run counts
SDL_AUDIODRIVER=dummy "$player" 2>stderr.txt &
pid=$!

window=$(await window_of_class sdl_fixture_player) || fail "no window"
# The window can exist before the player has set its caption, icon and size.
caption_set() { xprop -id "$window" _NET_WM_NAME | grep -F '"Vardelスクリプト"'; }
icon_set() { xprop -id "$window" _NET_WM_ICON | grep -F 'Icon (32 x 32)'; }
client_area() { xwininfo -id "$window" | grep -E "$1: $2\$"; }
await caption_set >/dev/null || fail "caption: $(xprop -id "$window" _NET_WM_NAME)"
await icon_set >/dev/null || fail "no 32 x 32 icon"
await client_area Width 640 >/dev/null || fail "width: $(xwininfo -id "$window")"
await client_area Height 480 >/dev/null || fail "height: $(xwininfo -id "$window")"

expect seen_line ' input keys= buttons=0 pointer=100,120 any=0$'
xdotool keydown Return
expect seen_line ' input keys=28 buttons=0 pointer=100,120 any=1$'
xdotool keyup Return
expect seen_line ' free$'
xdotool mousemove --window "$window" 200 300 mousedown 1
expect seen_line ' input keys= buttons=1 pointer=200,300 any=4$'
xdotool mouseup 1
expect seen_twice ' free$'

# 18 presents at 60 Hz take 300 ms; allow for a slower display, not a faster one.
expect seen_line ' input keys= buttons=0 pointer=200,300 any=0$'
start=$(seen_line ' input keys= buttons=1 ' | cut -d' ' -f1)
end=$(seen_line ' input keys= buttons=0 pointer=200,300 ' | cut -d' ' -f1)
(( end - start >= 250 )) || fail "18 presents took $((end - start)) ms"

if grep -F 'cannot show the message box' stderr.txt >&2; then
  fail "no message box: SDL's X11 box needs the X core fonts of xfonts-base"
fi
answer_box "$window" fixture
expect seen_line ' box 6$'

kill -TERM "$pid"
wait "$pid" || fail "the player ended with status $?"
pid=""
seen_line ' closed$' >/dev/null || fail "the close was not seen"
if grep -F 'no audio device' stderr.txt; then fail "the dummy audio device did not open"; fi

# Run 2: no audio device at all; said once, and the player goes on silent.
printf '%s\n' 'present 000000' 'wait 200' 'input' >fixture.txt
rm -f seen.txt
SDL_AUDIODRIVER=no-such-driver "$player" 2>stderr.txt || fail "silent run ended with status $?"
[[ $(grep -c 'no audio device' stderr.txt) == 1 ]] || fail "the missing device was not said once"
seen_line ' input ' >/dev/null || fail "the silent run did not go on"

# Run 3: a warp by another program, then a box answered from the keyboard.
input_after_box() { grep -A1 -E ' box 6$' seen.txt | grep -qF ' input '; }
printf '%s\n' 'present 000080' 'input' 'held' 'free' 'box 36 question' 'wait 100' 'input' 'untilclosed' >fixture.txt
rm -f seen.txt  # nothing seen in an earlier run counts
SDL_AUDIODRIVER=dummy "$player" 2>stderr.txt &
pid=$!
window=$(await window_of_class sdl_fixture_player) || fail "no window"
expect seen_line ' input '
# The key makes the player note where it reads the pointer.
xdotool mousemove --window "$window" 200 300
xdotool keydown Return
expect seen_line ' input keys=28 '
xdotool keyup Return
seen_line ' input keys=28 buttons=0 pointer=200,300 ' >/dev/null ||
  fail "the pointer, moved to 200,300, was read elsewhere: $(seen_line ' input keys=28 ')"
expect seen_line ' free$'
answer_box "$window" fixture
expect seen_line ' box 6$'
expect input_after_box
await focus_is "$window" || fail "the window does not have the focus after the box"
kill -TERM "$pid"
wait "$pid" || fail "the player ended with status $?"
pid=""
echo "sdl smoke test passed"
