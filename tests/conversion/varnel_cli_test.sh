#!/usr/bin/env bash
# The batch program end to end: exit codes, outputs checked with ffprobe.
set -u
cli=$1
clips=${VARNEL_CLIPS_DIR:?}
source "$(dirname "$0")/../support/cli_checks.sh"

check "no arguments is a usage error" 2 "$cli"
check "unknown option is a usage error" 2 "$cli" --fast "$clips/flv1_mp3.flv"
check "unknown format is a usage error" 2 "$cli" --format 150 "$clips/flv1_mp3.flv"
check "bad crop is a usage error" 2 "$cli" --crop 1,2,3 "$clips/flv1_mp3.flv"
check "list formats" 0 "$cli" --list-formats
expect "every format listed" [ "$(wc -l < "$work/stdout")" = 27 ]
expect "codes and names" grep -qx $'103\tH.264/MPEG-4 AVC Video (\*.mp4)' "$work/stdout"
check "probe" 0 "$cli" --probe "$clips/flv1_mp3.flv"
expect "probe report names the streams" grep -q "Stream #0.1: Video: flv1" "$work/stdout"
check "probe of a text file fails" 1 "$cli" --probe "$clips/text.flv"

out="$work/out"
check "convert two files" 0 "$cli" --config-dir "$work/cfg" --output-dir "$out" --format 103 \
  --trim-start 0.5 --trim-length 2 --crop 20,40,20,40 "$clips/flv1_mp3.flv" "$clips/h264_aac.flv"
expect "one line per file" [ "$(wc -l < "$work/stdout")" = 2 ]
first="$out/flv1_mp3_(new).mp4"
expect "destination printed" grep -qF -- "-> $first" "$work/stdout"
expect "output is H.264 in MP4" [ "$(ffprobe -v error -select_streams v -show_entries stream=codec_name -of csv=p=0 "$first")" = h264 ]
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$first")
expect "trimmed to 2 s (got $duration)" awk -v d="$duration" 'BEGIN { exit !(d > 1.9 && d < 2.1) }'
expect "the settings are read, not written" [ ! -e "$work/cfg/varnelconverter.ini" ]

touch "$out/keep.mp4"
check "a missing file fails, the other converts" 1 "$cli" --config-dir "$work/cfg" --output-dir "$out" \
  --format 200 "$work/missing.flv" "$clips/audio_only.flv"
expect "the good file converted" [ -s "$out/audio_only_(new).mp3" ]
expect "existing files untouched" bash -c '[ -f "$1" ] && [ ! -s "$1" ]' _ "$out/keep.mp4"

# Edits: effects and a watermark box drawn into the output, bad files refused.
between() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v >= lo && v <= hi) }'; }
mean() { # mean <file> <seconds> <crop w:h:x:y>: mean grey of an area of one picture
  ffmpeg -v error -nostdin -ss "$2" -i "$1" -frames:v 1 -vf "crop=$3,scale=1:1" -f rawvideo -pix_fmt gray - | od -An -tu1 | tr -d ' '
}
cat > "$work/edits.ini" <<'INI'
[file]
Contrast=-100
[watermark0]
Kind=0
Text=
TextLeft=200
TextTop=150
TextWidth=100
TextHeight=80
TextAlpha=255
BackOpaque=1
BackColor=16777215
StartTime=0
EndTime=1
INI
# A blank text draws nothing; a space on an opaque box draws the box.
sed -i 's/^Text=$/Text= x/' "$work/edits.ini"
check "convert with edits" 0 "$cli" --config-dir "$work/cfg" --output-dir "$work/edited" --format 103 \
  --edits "$work/edits.ini" "$clips/flv1_mp3.flv"
edited="$work/edited/flv1_mp3_(new).mp4"
grey=$(mean "$edited" 2.5 100:100:50:50)
expect "contrast -100 turns the picture to grey 170 (got $grey)" between "$grey" 165 175
box=$(mean "$edited" 0.5 60:40:440:310)
# Item places are source pixels; the 320x240 source is scaled to 640x480.
expect "the box shows in its seconds (got $box)" between "$box" 240 255
after=$(mean "$edited" 2.5 60:40:440:310)
expect "and not after them (got $after)" between "$after" 165 175

sed 's/^TextAlpha=255$/TextAlpha=256/' "$work/edits.ini" > "$work/bad.ini"
check "an out-of-range value is refused" 2 "$cli" --config-dir "$work/cfg" --output-dir "$work/bad" \
  --edits "$work/bad.ini" "$clips/flv1_mp3.flv"
expect "the message names the section and key" grep -qF "[watermark0] TextAlpha" "$work/stderr"
expect "nothing converted" test -z "$(ls -A "$work/bad" 2>/dev/null)"
check "a missing edits file is refused" 2 "$cli" --config-dir "$work/cfg" --output-dir "$work/bad" \
  --edits "$work/none.ini" "$clips/flv1_mp3.flv"

# A full disk (a file size limit stands in for it) ends the conversion with
# an error instead of hanging, and leaves no file behind.
full="$work/full"
check "a write error fails the file" 1 timeout 120 bash -c 'trap "" XFSZ; ulimit -f 64; exec "$@"' _ "$cli" \
  --config-dir "$work/cfg" --output-dir "$full" --format 104 "$clips/h264_aac.flv"
expect "the error says writing failed" grep -q "Writing the output failed" "$work/stderr"
expect "no file left behind" test -z "$(ls -A "$full")"

# The unfinished file of a killed run goes at the next start; the file of a
# run still going (it holds the lock) stays.
mkdir -p "$work/stale"
stale="$work/stale/.clip.Ab12Cd.part"
live="$work/stale/.other.Zz99Yy.part"
echo partial > "$stale"
echo writing > "$live"
exec 9< "$live"
flock -x 9
check "a run cleans up after a killed one" 0 "$cli" --config-dir "$work/cfg" --output-dir "$work/stale" \
  --format 200 "$clips/audio_only.flv"
exec 9<&-
expect "the stale file is gone" test ! -e "$stale"
expect "the locked file stays" test -e "$live"

# A swapped encoder converts but says so.
mkdir -p "$work/swapcfg"
cat > "$work/swapcfg/varnelconverter.ini" <<'INI'
[formatInfo103]
paraVideoEncoder=libx264
paraVideoSize=320x240
paraFrameRate=25
paraVideoBitRate=512
paraZoom=full
paraAudioEncoder=nosuchcodec
paraAudioBitRate=128
paraSampleRate=44100
paraChannel=2
INI
check "a swapped encoder still converts" 0 "$cli" --config-dir "$work/swapcfg" --output-dir "$work/swap" \
  --format 103 "$clips/flv1_mp3.flv"
expect "and names the encoder" grep -q "nosuchcodec" "$work/stderr"

# Other containers are not judged by Flash video's layout.
ffmpeg -v error -nostdin -f lavfi -i testsrc=s=320x240:r=25:d=2 -c:v mjpeg "$work/y.avi"
check "probe of an MJPEG AVI" 0 "$cli" --probe "$work/y.avi"

# Several files at once: same-named sources get the names they would get one
# after another, and every output decodes cleanly with the source's length.
check "--jobs needs a number from 1" 2 "$cli" --jobs 0 "$clips/flv1_mp3.flv"
check "--jobs takes no words but auto" 2 "$cli" --jobs many "$clips/flv1_mp3.flv"
mkdir -p "$work/jobs/a" "$work/jobs/b"
ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=320x240:r=25:d=2 -c:v flv1 "$work/jobs/a/clip.flv"
ffmpeg -v error -nostdin -f lavfi -i testsrc2=s=320x240:r=25:d=3 -c:v flv1 "$work/jobs/b/clip.flv"
jobs_out="$work/jobs/out"
check "two files at once" 0 "$cli" --config-dir "$work/cfg" --output-dir "$jobs_out" --format 104 --jobs 2 \
  "$work/jobs/a/clip.flv" "$work/jobs/b/clip.flv" "$clips/flv1_mp3.flv"
expect "a line per file" [ "$(wc -l < "$work/stdout")" = 3 ]
expect "the first source keeps the first name" grep -qF "jobs/a/clip.flv -> $jobs_out/clip_(new).avi" "$work/stdout"
expect "the second gets the next" grep -qF "jobs/b/clip.flv -> $jobs_out/clip_(new_1).avi" "$work/stdout"
expect "three files and nothing else" [ "$(ls -A "$jobs_out" | wc -l)" = 3 ]
for pair in "clip_(new).avi 2" "clip_(new_1).avi 3" "flv1_mp3_(new).avi 0"; do
  set -- $pair
  expect "$1 decodes cleanly" [ -z "$(ffmpeg -v error -nostdin -i "$jobs_out/$1" -f null - 2>&1)" ]
  [ "$2" = 0 ] && continue
  got=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$jobs_out/$1")
  expect "$1 lasts $2 s (got $got)" awk -v d="$got" -v want="$2" 'BEGIN { exit !(d > want - 0.15 && d < want + 0.15) }'
done
check "auto is a number of files too" 0 "$cli" --config-dir "$work/cfg" --output-dir "$jobs_out" --format 104 \
  --jobs auto "$work/jobs/a/clip.flv"
expect "and steps past the names taken" [ -s "$jobs_out/clip_(new_2).avi" ]

finish
