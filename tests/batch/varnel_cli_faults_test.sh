#!/usr/bin/env bash
# Bad sources, settings and surroundings, each given to varnel-cli as a
# process with a time limit. Every case checks the exit code, that the
# message names the file and the cause, that no file is lost, and that
# nothing but whole, playable files is left under final names (no .part).
set -u
cli=$1
clips=${VARNEL_CLIPS_DIR:?}
source "$(dirname "$0")/../support/cli_checks.sh"
clip=$clips/flv1_mp3.flv
ff() { ffmpeg -v error -nostdin -y "$@"; }
whole() { [ -s "$1" ] && [ -z "$(ffmpeg -v error -nostdin -i "$1" -f null - 2>&1)" ]; }

# --- Sources ---------------------------------------------------------------------
src=$work/src
mkdir -p "$src/folder.flv"
# An MP4 with its index in front states its length before the pictures.
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=20 -f lavfi -i sine=frequency=440:duration=20 \
  -c:v libx264 -preset veryfast -c:a aac -shortest -movflags +faststart "$src/whole.mp4"
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=20 -f lavfi -i sine=frequency=440:duration=20 \
  -c:v flv1 -q:v 5 -c:a libmp3lame -shortest "$src/whole.flv"
cut_at() { # cut_at <file> <percent> <new name>
  head -c $(( $(stat -c %s "$1") * $2 / 100 )) "$1" > "$src/$3"
}
cut_at "$src/whole.mp4" 50 half.mp4
cut_at "$src/whole.mp4" 90 ninety.mp4
cut_at "$src/whole.flv" 50 half.flv
cut_at "$src/whole.flv" 90 ninety.flv
head -c 200 "$src/whole.flv" > "$src/stub.flv"
# Cut at the end of the first tag past half (11-byte header, data, 4-byte size).
python3 - "$src/whole.flv" "$src/tag.flv" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
end = 9 + 4
while end < len(data) // 2:
    end += 11 + int.from_bytes(data[end + 1:end + 4], 'big') + 4
open(sys.argv[2], 'wb').write(data[:end])
PY
# lasts <file> <min s> <max s>: ffprobe's duration of the file lies between.
lasts() {
  local d
  d=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1") &&
    awk -v d="$d" -v lo="$2" -v hi="$3" 'BEGIN { exit !(d >= lo && d <= hi) }'
}
ff -f lavfi -i testsrc2=size=64x48 -frames:v 1 -f image2 -c:v png "$src/picture.flv"
latin1=$'caf\xe9'
cp "$clip" "$src/$latin1.flv"
long=$src/long.flv
ff -f lavfi -i testsrc2=size=320x240:rate=25:duration=60 -f lavfi -i sine=frequency=440:duration=60 \
  -c:v flv1 -q:v 5 -c:a libmp3lame -shortest "$long"

# --- Settings ----------------------------------------------------------------------
profile() { # profile <folder> <lines of formatInfo103 and settings...>
  mkdir -p "$1"
  local folder=$1; shift
  { printf '[settings]\nFormatCode=103\n[formatInfo103]\n'
    printf 'paraVideoEncoder=libx264\nparaVideoSize=320x240\nparaFrameRate=25\nparaVideoBitRate=512\n'
    printf 'paraAudioEncoder=aac\nparaAudioBitRate=128\nparaSampleRate=44100\nparaChannel=2\nparazoom=full\n'
    printf '%s\n' "$@"; } > "$folder/varnelconverter.ini"
}
profile "$work/cfg"
profile "$work/cfg-rate" paraFrameRate=0.0001
profile "$work/cfg-bits" paraVideoBitRate=9999999
mkdir -p "$work/cfg-999" "$work/cfg--1"
printf '[settings]\nFormatCode=999\n' > "$work/cfg-999/varnelconverter.ini"
printf '[settings]\nFormatCode=-1\n' > "$work/cfg--1/varnelconverter.ini"
cat > "$work/far-away.ini" <<'INI'
[watermark0]
Kind=0
Text=far away
TextLeft=-2147483648
TextTop=-2147483648
TextWidth=100
TextHeight=80
TextAlpha=255
StartTime=0
EndTime=2
INI
picture_item() { # picture_item <edits file> <picture>
  printf '[watermark0]\nKind=1\nImageFile=%s\nImageLeft=10\nImageTop=10\nImageWidth=64\nImageHeight=48\n' "$2" > "$1"
  printf 'ImageAlpha=255\nStartTime=0\nEndTime=2\n' >> "$1"
}
picture_item "$work/no-picture.ini" "$src/gone.bmp"
picture_item "$work/not-a-picture.ini" "$clips/text.flv"

sums() {
  find "$src" "$work"/cfg* "$clip" "$clips/h264_aac.flv" "$clips/empty.flv" "$clips/text.flv" -type f -print0 |
    sort -z | xargs -0 md5sum
}
sums > "$work/sums-before"

# --- The table -------------------------------------------------------------------------
# row <label> <exit> <outputs> <words, |-separated> <arguments...>
# Runs in a fresh output folder holding one file of the user's, with the
# settings of $cfg (default $work/cfg), wrapped in ${wrap[@]} (a time limit).
cases=0
row() {
  local label=$1 want=$2 outputs=$3 words=$4; shift 4
  cases=$((cases + 1))
  local out=$work/out/$cases
  mkdir -p "$out"
  echo "the user's" > "$out/keep.txt"
  check "$label" "$want" "${wrap[@]}" "$cli" --config-dir "${cfg:-$work/cfg}" -o "${to:-$out}" "$@"
  local word
  IFS='|' read -ra pieces <<< "$words"
  for word in "${pieces[@]}"; do
    expect "  says \"$word\"" grep -qF -- "$word" "$work/stderr"
  done
  expect "  the user's file is untouched" [ "$(cat "$out/keep.txt")" = "the user's" ]
  local written=()
  mapfile -t written < <(ls -A "$out" | grep -avx keep.txt)
  expect "  $outputs output(s), no .part left (${written[*]:-none})" [ "${#written[@]}" = "$outputs" ]
  local file
  for file in "${written[@]}"; do
    expect "  $file is whole" whole "$out/$file"
  done
}
wrap=(timeout 120)
row "missing source" 1 0 "$src/missing.flv|No such file or directory" -f 103 "$src/missing.flv"
row "empty source" 1 0 "$clips/empty.flv|file is empty" -f 103 "$clips/empty.flv"
row "text in a .flv" 1 0 "$clips/text.flv|Unknown input format" -f 103 "$clips/text.flv"
row "a folder" 1 0 "$src/folder.flv|Is a directory" -f 103 "$src/folder.flv"
row "a PNG renamed .flv" 1 0 "$src/picture.flv|a still picture (png), not a video" -f 103 "$src/picture.flv"
# What is there is converted and kept, with a word of where it ends.
early=" of 00:00:20; converted what could be read."
row "Flash video cut at 50 %" 0 1 "$src/half.flv: The source ends early at 00:|$early" -f 103 "$src/half.flv"
expect "  at about ten seconds" grep -qE "ends early at 00:(0[89]|1[01]) of" "$work/stderr"
expect "  the output holds about ten seconds" lasts "$work/out/$cases/half_(new).mp4" 9 11
row "Flash video cut at 90 %" 0 1 "$src/ninety.flv: The source ends early at 00:|$early" -f 103 "$src/ninety.flv"
expect "  at about eighteen seconds" grep -qE "ends early at 00:1[6-9] of" "$work/stderr"
expect "  the output holds about eighteen seconds" lasts "$work/out/$cases/ninety_(new).mp4" 16 19
row "Flash video cut just after a tag" 0 1 "$src/tag.flv: The source ends early at 00:|$early" -f 103 "$src/tag.flv"
expect "  at about ten seconds" grep -qE "ends early at 00:(0[89]|1[01]) of" "$work/stderr"
row "Flash video cut before any picture or sound" 1 0 \
  "$src/stub.flv: the file is truncated before any picture or sound" -f 103 "$src/stub.flv"
row "a whole Flash video" 0 1 "" -f 103 "$src/whole.flv"
expect "  no word of an early end" bash -c '! grep -q "ends early" "$1"' _ "$work/stderr"
row "MP4 cut at 50 %" 0 1 "$src/half.mp4: The source ends early at 00:|$early" -f 104 "$src/half.mp4"
expect "  at about ten seconds" grep -qE "ends early at 00:(0[89]|1[01]) of" "$work/stderr"
row "MP4 cut at 90 %" 0 1 "$src/ninety.mp4: The source ends early at 00:|$early" -f 104 "$src/ninety.mp4"
expect "  at about eighteen seconds" grep -qE "ends early at 00:1[6-9] of" "$work/stderr"
row "a whole MP4" 0 1 "" -f 104 "$src/whole.mp4"
expect "  no word of an early end" bash -c '! grep -q "ends early" "$1"' _ "$work/stderr"
row "trim start after the end" 1 0 "$clip|Nothing to convert" -f 103 --trim-start 10 "$clip"
row "trim start of 1e14 seconds" 2 0 "--trim-start" -f 103 --trim-start 1e14 "$clip"
row "crop larger than the frame" 1 0 \
  "Cannot build the picture filters for $clip: the crop is larger than the frame (320x240)" \
  -f 103 --crop 200,200,200,200 "$clip"
expect "  no filter chain in the words" bash -c '! grep -q "chain" "$1"' _ "$work/stderr"
cfg=$work/cfg-999 row "stored format code 999" 1 0 "$clip|format code 999|varnelconverter.ini" "$clip"
cfg=$work/cfg--1 row "stored format code -1" 1 0 "$clip|format code -1|varnelconverter.ini" "$clip"
cfg=$work/cfg-rate row "frame rate 0.0001" 1 0 "frame rate \"0.0001\" of [formatInfo103]|varnelconverter.ini" "$clip"
cfg=$work/cfg-bits row "9999999 kbit/s" 1 0 "'9999999' kbit/s is more than a bit rate can be" "$clip"
row "a text item at -2147483648,-2147483648" 0 1 "" -f 103 --edits "$work/far-away.ini" "$clip"
row "a picture item whose file is gone" 0 1 "$clip: The picture $src/gone.bmp does not exist." \
  -f 103 --edits "$work/no-picture.ini" "$clip"
row "a picture item that is no picture" 0 1 "$clip: Cannot read the picture $clips/text.flv" \
  -f 103 --edits "$work/not-a-picture.ini" "$clip"
to=/sys row "an output folder no one may write to" 1 0 "$clip|Cannot write to output folder /sys" -f 103 "$clip"
# A file size limit stands in for a full disk; writes past it fail as
# writes to a full disk do.
wrap=(timeout 120 bash -c 'trap "" XFSZ; ulimit -f 64; exec "$@"' _)
row "a full disk" 1 0 "$clips/h264_aac.flv|Writing the output failed" -f 104 "$clips/h264_aac.flv"
wrap=(timeout 120)
row "a name that is not UTF-8" 0 1 "" -f 103 --json "$src/$latin1.flv"
expect "  the output keeps the name's bytes" whole "$work/out/$cases/${latin1}_(new).mp4"
expect "  the JSON names source and output by their bytes" python3 - "$work/stdout" "$src/$latin1.flv" \
  "$work/out/$cases/${latin1}_(new).mp4" <<'PY'
import json, os, sys
record = json.loads(open(sys.argv[1], encoding="utf-8").read())
assert record["status"] == "converted", record
assert os.fsencode(record["source"]) == os.fsencode(sys.argv[2]), record
assert os.fsencode(record["destination"]) == os.fsencode(sys.argv[3]), record
PY
check "  and the plain line prints them as they are" 0 "$cli" --config-dir "$work/cfg" -n -f 103 \
  -o "$work/out/$cases" "$src/$latin1.flv"
expect "  byte for byte" grep -qxF "$src/$latin1.flv -> $work/out/$cases/${latin1}_(new_1).mp4" "$work/stdout"

# --- A file takes the destination's name while the conversion runs ---------------------
race=$work/out/race
mkdir -p "$race"
timeout 300 "$cli" --config-dir "$work/cfg" -f 104 -o "$race" --json "$long" > "$work/race.out" 2> "$work/race.err" &
pid=$!
# Held still while its unfinished file exists, the program has not yet
# given the output its name; the other file appears just then.
taken=no
for _ in $(seq 3000); do
  if compgen -G "$race/.long_*.part" > /dev/null; then
    kill -STOP "$pid"
    if compgen -G "$race/.long_*.part" > /dev/null && (set -o noclobber; echo "someone else's" > "$race/long_(new).avi"); then
      taken=yes
    fi
    kill -CONT "$pid"
    break
  fi
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.01
done
wait "$pid"
rc=$?
expect "the name was taken while the task ran" [ "$taken" = yes ]
expect "the conversion still succeeds (exit $rc)" [ "$rc" = 0 ]
expect "the other file is kept as it was" [ "$(cat "$race/long_(new).avi")" = "someone else's" ]
expect "the output has the next free name and is whole" whole "$race/long_(new_1).avi"
expect "the result names the file written" python3 -c '
import json, sys
record = json.loads(open(sys.argv[1]).read())
assert record["destination"] == sys.argv[2], record' "$work/race.out" "$race/long_(new_1).avi"
expect "nothing else in the folder" [ "$(ls -A "$race" | wc -l)" = 2 ]

sums > "$work/sums-after"
expect "no source or settings file changed" cmp -s "$work/sums-before" "$work/sums-after"
finish
