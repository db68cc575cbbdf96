#!/usr/bin/env bash
# The demo game played in the real window, as a person would, under a
# virtual X server without a window manager: the walk of demo_walk.txt,
# played first by the headless driver for its reference pictures and then
# by the player in its window through xdotool, with SDL's disk audio driver
# writing what the player sends to the sound device. Every quiet moment of
# the walk must look in the window exactly as in the headless run, both runs
# must leave the same save files, and the sound is checked by
# demo_sound_check.
#   demo_window_test.sh PLAYER HEADLESS PROBE SOUND_CHECK GAMEDIR WALK OUTDIR
# OUTDIR keeps the reference pictures, the pictures seen in the window and,
# after a failure, the player's sound output.
set -euo pipefail
source "$(dirname "$0")/x_windows.sh"
player=$(realpath "$1") headless=$(realpath "$2") probe=$(realpath "$3") sound_check=$(realpath "$4")
game=$(realpath "$5") walk=$(realpath "$6") out=$7
rm -rf "$out"
mkdir -p "$out/reference" "$out/seen"
out=$(realpath "$out")

step_seconds=30     # the longest any step may take in the window
quiet_check_ms=500  # a reference picture must stay the same this long

fail() {
  echo "FAIL: $*" >&2
  if [[ -f "$work/stderr.txt" ]]; then
    echo "--- the player's stderr" >&2
    cat "$work/stderr.txt" >&2
  fi
  [[ -f "$work/audio.raw" ]] && cp "$work/audio.raw" "$out/"
  echo "pictures in $out" >&2
  exit 1
}

steps() { grep -vE '^[[:space:]]*(#|$)' "$walk"; }

# --- The reference run --------------------------------------------------------

# The walk as input of the headless driver. The driver keeps the answers in
# order for the boxes to come, so they all go first.
headless_input() {
  steps | awk '$1 == "box" { print "answer", $3 }'
  steps | while read -r step first second _; do
    case "$step" in
      point) echo "move $first $second" ;;
      see) printf 'wait %s\nshot %s\nwait %s\nshot %s.later\n' "$second" "$first" "$quiet_check_ms" "$first" ;;
      left) printf 'ldown\nwait 100\nlup\n' ;;
      right) printf 'rdown\nwait 100\nrup\n' ;;
      return) echo "press RETURN" ;;
      dwell) echo "wait $first" ;;
      box | caption | mark | closed) ;;
      *) fail "demo_walk.txt: unknown step $step" ;;
    esac
  done
}

run_headless() {
  cp -r "$game" "$work/headless-game"
  headless_input >"$work/headless-input.txt"
  "$headless" --dir "$work/headless-game" --input "$work/headless-input.txt" --shots "$out/reference" \
    --trace "$work/headless-trace.txt" || fail "the headless run ended with status $?"
  local step name icon
  while read -r step name _ icon; do
    [[ "$step" == see ]] || continue
    "$probe" compare "$out/reference/$name.png" "$out/reference/$name.later.png" ${icon:+"$icon"} 2>/dev/null ||
      fail "the reference picture $name is not quiet: it changes within $quiet_check_ms ms"
    rm "$out/reference/$name.later.png"
  done < <(steps)
  # The headless run met the same boxes and took the answers given.
  local expected met
  expected=$(steps | awk '$1 == "box" { print $2, $3 }')
  met=$(grep -F '"event":"messagebox"' "$work/headless-trace.txt" |
    sed -E 's/.*"caption":"([^"]*)","answer":"([^"]*)","answered":true.*/\1 \2/')
  [[ "$met" == "$expected" ]] || fail "the headless run met the boxes"$'\n'"$met"$'\n'"instead of"$'\n'"$expected"
}

# --- The window ---------------------------------------------------------------

window=""     # the player's window
last=""       # the picture of the last quiet moment
last_icon=""  # "icon" when the page-wait icon turns in it

see() {
  local name=$1 icon=${2:-}
  "$probe" await "$window" "$out/reference/$name.png" "$step_seconds" "$out/seen/$name.png" ${icon:+"$icon"} ||
    fail "the window did not come to show $name (reference/$name.png; last seen: seen/$name.png)"
  last=$name last_icon=$icon
}

# The player took a press: the picture changed, a box came up or the window went.
press_taken() {
  [[ -n "$(boxes "$window")" ]] || window_gone "$window" ||
    "$probe" await-change "$window" "$out/seen/$last.png" 0.25 ${last_icon:+"$last_icon"}
}

# hold WHAT DOWN UP WHICH: presses WHICH with xdotool's DOWN a moment after
# the quiet picture came, as a person would, holds it until the player takes
# it and lets go with UP. A press that stays untaken for a while (held since
# before the player last looked, which it takes for the press before) is let
# go and made again.
hold() {
  local what=$1 down=$2 up=$3 which=$4
  for _ in 1 2 3 4 5; do
    sleep 0.2
    xdotool "$down" "$which"
    for _ in $(seq 8); do
      if press_taken; then
        xdotool "$up" "$which"
        return 0
      fi
    done
    xdotool "$up" "$which"
  done
  fail "$what after $last was not taken"
}

caption_is() { [[ "$(xdotool getwindowname "$window")" == "$1" ]]; }

await_exit() {
  for _ in $(seq $((step_seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  local status=0
  wait "$pid" || status=$?
  pid=""
  ((status == 0)) || fail "the player ended with status $status"
}

play_in_window() {
  cp -r "$game" "$work/game"
  (cd "$work/game" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" exec "$player" 2>"$work/stderr.txt") &
  pid=$!
  window=$(await window_of_class vardel) || fail "no window"
  local step first second third
  while read -r step first second third; do
    case "$step" in
      point) xdotool mousemove --window "$window" "$first" "$second" ;;
      see) see "$first" "$third" ;;
      left) hold "a left click" mousedown mouseup 1 ;;
      right) hold "a right click" mousedown mouseup 3 ;;
      return) hold "Return" keydown keyup Return ;;
      dwell) sleep "$((first / 1000)).$(printf %03d $((first % 1000)))" ;;
      box)
        [[ "$second" == yes || "$second" == ok ]] || fail "demo_walk.txt: a box takes yes or ok (its default button)"
        answer_box "$window" "$first"
        ;;
      caption) await caption_is "$first" || fail "the caption stayed $(xdotool getwindowname "$window")" ;;
      mark) stat -c %s "$work/audio.raw" >"$work/mark-$first" ;;
      closed) await_exit ;;
    esac
  done < <(steps)
}

run_headless
play_in_window
if grep -F 'vardel:' "$work/stderr.txt" >&2; then fail "the player complained"; fi
for save in save1.sv savesystem.sv; do
  cmp "$work/game/system/$save" "$work/headless-game/system/$save" >&2 ||
    fail "system/$save differs from the headless run's"
done
"$sound_check" "$work/audio.raw" "$work/game" "$(cat "$work/mark-title")" "$(cat "$work/mark-sound-on")" \
  "$(cat "$work/mark-sound-off")" || fail "the sound"
echo "window demo test passed"
