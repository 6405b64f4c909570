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
make_long_clip "$long"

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
