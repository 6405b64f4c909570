#!/usr/bin/env bash
# Writes a small seed corpus of FLV files (a few KB each) for the fuzz target.
set -euo pipefail
out=${1:?usage: make_seeds.sh <folder>}
mkdir -p "$out"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
ff -f lavfi -i testsrc2=size=32x24:rate=10:duration=0.5 -f lavfi -i sine=duration=0.5:sample_rate=11025 \
  -c:v flv1 -c:a libmp3lame -ar 11025 -ac 1 -b:a 8k -shortest "$out/flv1_mp3.flv"
ff -f lavfi -i testsrc2=size=32x24:rate=10:duration=0.5 -f lavfi -i sine=duration=0.5:sample_rate=22050 \
  -c:v libx264 -preset ultrafast -g 3 -c:a aac -b:a 16k -shortest "$out/h264_aac.flv"
ff -f lavfi -i sine=duration=0.5:sample_rate=11025 -c:a nellymoser "$out/nellymoser.flv"
ff -f lavfi -i sine=duration=0.5:sample_rate=11025 -c:a adpcm_swf "$out/adpcm.flv"
ff -f lavfi -i testsrc2=size=32x24:rate=10:duration=0.5 -c:v flv1 -g 2 "$out/video_only.flv"
ff -f lavfi -i testsrc2=size=32x24:rate=10:duration=0.5 -c:v mjpeg "$out/mjpeg.avi"
