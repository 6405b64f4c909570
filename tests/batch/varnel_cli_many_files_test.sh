#!/usr/bin/env bash
# A long batch under a small descriptor limit: each source may be open only
# while its own file converts, so the limit never runs out however many are
# queued.
set -u
cli=$1
source "$(dirname "$0")/../support/cli_checks.sh"

files=300
ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=size=64x48:rate=10:duration=0.3 \
  -f lavfi -i sine=frequency=440:sample_rate=22050:duration=0.3 -c:v flv1 -c:a libmp3lame -shortest \
  "$work/clip.flv"
mkdir "$work/in"
for i in $(seq -w 1 $files); do cp "$work/clip.flv" "$work/in/clip$i.flv"; done

# The program itself (libraries, threads, its output and log) needs a few
# dozen descriptors; 64 leave no room for sources held open across the batch.
check "$files files convert under a limit of 64 open files" 0 \
  prlimit --nofile=64:64 "$cli" -q --config-dir "$work/cfg" --output-dir "$work/out" --format 102 "$work"/in/*.flv
expect "one output a source" [ "$(find "$work/out" -name '*.mp4' -size +0 | wc -l)" = $files ]
for i in 001 150 $files; do
  expect "clip$i decodes without errors" bash -c \
    '[ -z "$(ffmpeg -v error -nostdin -i "$1" -f null - 2>&1)" ]' _ "$work/out/clip${i}_(new).mp4"
  expect "clip$i has its picture" [ "$(ffprobe -v error -select_streams v -show_entries stream=codec_name \
    -of csv=p=0 "$work/out/clip${i}_(new).mp4")" = mpeg4 ]
done
finish
