#!/usr/bin/env bash
# SIGINT, SIGTERM, SIGHUP and SIGPIPE during a conversion stop the run as Stop does:
# the unfinished file's temporary ".part" is removed, files finished before it
# stay, and the exit status is 128 + the signal's number.
set -u
cli=$1
clips=${VARNEL_CLIPS_DIR:?}
source "$(dirname "$0")/../support/cli_checks.sh"
# Job control: background jobs keep SIGINT instead of ignoring it.
set -m

long=$work/long.flv
make_long_clip "$long"

for signal in INT TERM HUP PIPE; do
  number=$(kill -l "$signal")
  out=$work/out-$signal
  "$cli" --config-dir "$work/cfg" -f 103 -o "$out" --json "$clips/flv1_mp3.flv" "$long" \
    > "$work/stdout" 2> "$work/stderr" &
  pid=$!
  expect "SIG$signal: the second file is being written" wait_for_part "$out" "$pid"
  kill -s "$signal" "$pid"
  wait "$pid"
  got=$?
  expect "SIG$signal: exit status $((128 + number)) (got $got)" [ "$got" = $((128 + number)) ]
  expect "SIG$signal: no temporary file or partial output left" [ "$(ls -A "$out")" = "flv1_mp3_(new).mp4" ]
  expect "SIG$signal: the file finished before is whole" \
    awk -v d="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out/flv1_mp3_(new).mp4")" \
    'BEGIN { exit !(d > 2.9 && d < 3.1) }'
  expect "SIG$signal: the stop is said" grep -qF "$long: stopped" "$work/stderr"
  expect "SIG$signal: JSON records the stopped file" grep -qF '"status":"stopped"' "$work/stdout"
done

# A reader that goes away early (| head) stops the run the same way: SIGPIPE
# comes with the second result line, while the third file may be being written.
out=$work/out-head
set +m
"$cli" --config-dir "$work/cfg" -f 103 -o "$out" --json "$clips/flv1_mp3.flv" "$clips/h264_aac.flv" "$long" \
  2> "$work/stderr" | head -n 1 > "$work/stdout"
got=${PIPESTATUS[0]}
expect "SIGPIPE: exit status 141 (got $got)" [ "$got" = 141 ]
expect "SIGPIPE: the first result line was read" grep -qF '"status":"converted"' "$work/stdout"
expect "SIGPIPE: only whole files are left" \
  [ "$(ls -A "$out" | tr '\n' ' ')" = "flv1_mp3_(new).mp4 h264_aac_(new).mp4 " ]

finish
