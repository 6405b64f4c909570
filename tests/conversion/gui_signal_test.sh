#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT while the main window converts cancel the run as
# Cancel does: no temporary ".part" and no partial file under a final name is
# left, the file list stays saved, and the exit status is 128 + the signal.
set -u
window=$1
source "$(dirname "$0")/../support/cli_checks.sh"
# Job control: background jobs keep SIGINT instead of ignoring it.
set -m

long=$work/long.flv
ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=320x240:rate=25:duration=120 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=120 -c:v flv1 -q:v 5 -c:a libmp3lame -shortest "$long"

# wait_for_part <folder> <pid>: true once a temporary file shows in the folder
# while the program still runs; gives up after 120 s.
wait_for_part() {
  local deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if compgen -G "$1/.long_*.part" > /dev/null; then return 0; fi
    kill -0 "$2" 2> /dev/null || return 1
    sleep 0.05
  done
  return 1
}

# wait_for_exit <pid>: the exit status, or 255 (after a SIGKILL) when the
# program is still there after 60 s.
wait_for_exit() {
  local deadline=$((SECONDS + 60))
  while kill -0 "$1" 2> /dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
  kill -0 "$1" 2> /dev/null && kill -KILL "$1"
  wait "$1"
}

for signal in TERM HUP INT; do
  number=$(kill -l "$signal")
  out=$work/out-$signal
  config=$work/config-$signal
  mkdir -p "$out" "$config"
  printf '[settings]\nOutPutDir=%s\nFormatCode=103\n' "$out" > "$config/varnelconverter.ini"
  VARNEL_CONFIG_DIR=$config "$window" "$long" > "$work/stdout" 2> "$work/stderr" &
  pid=$!
  expect "SIG$signal: the file is being written" wait_for_part "$out" "$pid"
  kill -s "$signal" "$pid"
  wait_for_exit "$pid"
  got=$?
  expect "SIG$signal: exit status $((128 + number)) (got $got)" [ "$got" = $((128 + number)) ]
  expect "SIG$signal: no temporary file or partial output left" [ -z "$(ls -A "$out")" ]
  expect "SIG$signal: the list still holds the file" grep -qF "$long" "$config/filelist.ini"
done

finish
