#!/usr/bin/env bash
# varnel-cli as scripts and job runners drive it: help and usage errors, JSON
# results checked with ffprobe, dry runs, quiet runs, the media libraries' log,
# settings left as they were, and progress on and off a terminal.
set -u
cli=$1
manpage=$2
clips=${VARNEL_CLIPS_DIR:?}
source "$(dirname "$0")/../support/cli_checks.sh"
clip=$clips/flv1_mp3.flv

# --- Help, version and usage errors -----------------------------------------
check "--help" 0 "$cli" --help
cp "$work/stdout" "$work/help"
expect "help on standard output only" [ ! -s "$work/stderr" ]
in_help=$(grep -o -- '--[a-z][a-z-]*' "$work/help" | sort -u)
in_man=$(grep -oE -- '\\-\\-[a-z]([a-z]|\\-)*' "$manpage" | sed 's/\\//g' | sort -u)
expect "help lists at least fifteen options ($(echo $in_help | wc -w))" [ "$(echo $in_help | wc -w)" -ge 15 ]
for option in --help --version --list-formats --probe --format --output-dir --config-dir --edits \
              --trim-start --trim-length --crop --dry-run --json --quiet --verbose; do
  expect "help lists $option" grep -q -- "$option" "$work/help"
done
expect "the man page describes every option of the help" [ "$in_help" = "$in_man" ]
check "-h" 0 "$cli" -h
expect "-h gives the same help" cmp -s "$work/stdout" "$work/help"
check "--version" 0 "$cli" --version
expect "version line" grep -qE '^varnel-cli [0-9]+\.[0-9]+' "$work/stdout"

usage_case() { # usage_case <piece of the message> <arguments...>
  local piece=$1; shift
  check "usage error: $*" 2 "$cli" "$@"
  expect "  says $piece" grep -qF -- "$piece" "$work/stderr"
  expect "  shows the usage" grep -q '^usage: varnel-cli' "$work/stderr"
  expect "  writes nothing on standard output" [ ! -s "$work/stdout" ]
}
usage_case "--fast" --fast "$clip"
usage_case "--jobs" --jobs 0 "$clip"
usage_case "no format \"150\"" --format 150 "$clip"
usage_case "no format \"Flash\"" -f Flash "$clip"
usage_case "--trim-start" --trim-start ten "$clip"
usage_case "--crop" --crop 1,2,3 "$clip"
usage_case "no files" -o "$work/nowhere"

# --- JSON results -------------------------------------------------------------
json_out=$work/json
check "--json run with one missing file" 1 "$cli" --config-dir "$work/cfg-json" -o "$json_out" -f 103 --json \
  "$clips/flv1_mp3.flv" "$work/missing.flv" "$clips/h264_aac.flv"
cp "$work/stdout" "$work/results.jsonl"
expect "three JSON lines" [ "$(wc -l < "$work/results.jsonl")" = 3 ]
verify_json() {
  python3 - "$work/results.jsonl" "$json_out" <<'PY'
import json, os, subprocess, sys
records = [json.loads(line) for line in open(sys.argv[1])]
written = []
for r in records:
    assert set(r) == {"source", "destination", "format", "status", "error", "duration", "seconds"}, r
    assert r["format"] == 103, r
    if r["source"].endswith("missing.flv"):
        assert r["status"] == "failed" and r["destination"] is None, r
        assert "missing.flv" in r["error"], r
        continue
    assert r["status"] == "converted" and r["error"] is None, r
    assert 2.9 < r["duration"] < 3.1 and r["seconds"] > 0, r
    codec = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                            "stream=codec_name", "-of", "csv=p=0", r["destination"]],
                           capture_output=True, text=True).stdout.strip()
    assert codec == "h264", (r, codec)
    written.append(os.path.basename(r["destination"]))
assert sorted(written) == sorted(os.listdir(sys.argv[2])), (written, os.listdir(sys.argv[2]))
assert len(written) == 2
PY
}
expect "JSON lines name the files ffprobe finds, and the failure" verify_json
expect "the failure is also said on standard error" grep -q "missing.flv" "$work/stderr"

# --- Dry run -------------------------------------------------------------------
mkdir -p "$work/cfg-dry"
printf '[settings]\nFormatCode=104\nOutPutDir=%s\n' "$work/stored-out" > "$work/cfg-dry/varnelconverter.ini"
cp "$work/cfg-dry/varnelconverter.ini" "$work/ini-before"
check "dry run into the stored folder" 0 "$cli" --config-dir "$work/cfg-dry" --dry-run "$clip" "$clip"
expect "one line a file" [ "$(wc -l < "$work/stdout")" = 2 ]
expect "names in the stored folder with the stored format" \
  grep -qxF "$clip -> $work/stored-out/flv1_mp3_(new_1).avi" "$work/stdout"
expect "the stored folder is not made" [ ! -e "$work/stored-out" ]
expect "the settings are untouched" cmp -s "$work/ini-before" "$work/cfg-dry/varnelconverter.ini"
mkdir "$work/dry"
: > "$work/dry/flv1_mp3_(new).mp4"
check "dry run beside a taken name" 0 "$cli" --config-dir "$work/cfg-dry" -n -f 103 -o "$work/dry" "$clip"
expect "the next free name is shown" grep -qxF "$clip -> $work/dry/flv1_mp3_(new_1).mp4" "$work/stdout"
expect "nothing is created" [ "$(ls -A "$work/dry")" = "flv1_mp3_(new).mp4" ]
check "dry run into a folder that does not exist" 0 "$cli" -n -f 103 -o "$work/none/deeper" --json "$clip"
expect "planned in JSON" grep -qF '"status":"planned"' "$work/stdout"
expect "the folder is not made" [ ! -e "$work/none" ]

# --- Quiet, the libraries' log, settings never written --------------------------
check "quiet run" 0 "$cli" --config-dir "$work/cfg-quiet" -q -f 104 -o "$work/quiet" "$clip"
expect "prints nothing on standard output" [ ! -s "$work/stdout" ]
expect "prints nothing on standard error" [ ! -s "$work/stderr" ]
expect "and converts" [ -s "$work/quiet/flv1_mp3_(new).avi" ]

# The H.264 encoder (format 103) reports its settings and statistics.
library_line='^\[[A-Za-z0-9_ -]+ @ 0x[0-9a-f]+\]'
check "H.264 run" 0 "$cli" --config-dir "$work/cfg-log" -f 103 -o "$work/log" "$clips/h264_aac.flv"
expect "no library log line without --verbose" bash -c '! grep -qE "$1" "$2"' _ "$library_line" "$work/stderr"
check "H.264 run with --verbose" 0 "$cli" --config-dir "$work/cfg-log" -f 103 -o "$work/log" --verbose \
  "$clips/h264_aac.flv"
expect "--verbose shows the library log" grep -qE "$library_line" "$work/stderr"

mkdir -p "$work/cfg-kept"
printf '; mine\n[settings]\nFormatCode=200\nOutPutDir=%s\n' "$work/kept-out" > "$work/cfg-kept/varnelconverter.ini"
cp "$work/cfg-kept/varnelconverter.ini" "$work/ini-before"
check "run on settings without the format's section" 0 "$cli" --config-dir "$work/cfg-kept" "$clip"
expect "the format's defaults are used" \
  [ "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work/kept-out/flv1_mp3_(new).mp3")" = mp3 ]
expect "the converter INI is byte for byte unchanged" cmp -s "$work/ini-before" "$work/cfg-kept/varnelconverter.ini"
check "run on an empty settings folder" 0 "$cli" --config-dir "$work/cfg-fresh" -f 103 -o "$work/fresh" "$clip"
expect "no converter INI appears" [ -z "$(ls -A "$work/cfg-fresh" 2>/dev/null)" ]

# --- Progress lines ------------------------------------------------------------------
long=$work/long.flv
ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=320x240:rate=25:duration=60 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 -c:v flv1 -q:v 5 -c:a libmp3lame -shortest "$long"
check "plain lines without a terminal" 0 "$cli" --config-dir "$work/cfg-plain" -f 104 -o "$work/plain" \
  "$clip" "$clips/h264_aac.flv"
expect "one start line a file" [ "$(grep -c ': converting to ' "$work/stderr")" = 2 ]
expect "one end line a file" [ "$(grep -c ': done in .* s' "$work/stderr")" = 2 ]
expect "numbered [1/2] and [2/2]" grep -q '^\[2/2\] .*h264_aac.flv: done in' "$work/stderr"
expect "nothing redrawn" bash -c '! grep -q $'"'"'\r'"'"' "$1"' _ "$work/stderr"
expect "nothing else on standard error" [ "$(wc -l < "$work/stderr")" = 4 ]

# script(1) gives the program a terminal; its output is what the terminal got.
printf -v command '%q ' "$cli" --config-dir "$work/cfg-tty" -f 103 -o "$work/tty" "$long"
script -qec "$command" /dev/null < /dev/null > "$work/tty.log" 2>&1
expect "run under a terminal succeeds" [ $? = 0 ]
tr '\r' '\n' < "$work/tty.log" > "$work/tty.lines"
expect "the line is redrawn in place" grep -q $'\r\\[1/1\\] ' "$work/tty.log"
expect "a redraw on the way shows percent, speed, time left and size" \
  grep -qE '^\[1/1\] .*long\.flv +([0-9]|[1-9][0-9])%  [0-9.]+x  [0-9:]+ left  [0-9.]+ [kMG]B' "$work/tty.lines"
expect "the last redraw says 100%" grep -qE '^\[1/1\] .*long\.flv +100%' "$work/tty.lines"
expect "then the result line" grep -qF " -> $work/tty/long_(new).mp4" "$work/tty.lines"
expect "no plain start line on a terminal" bash -c '! grep -q ": converting to" "$1"' _ "$work/tty.lines"
printf -v command '%q ' "$cli" --config-dir "$work/cfg-tty" -q -f 103 -o "$work/tty-quiet" "$clip"
script -qec "$command" /dev/null < /dev/null > "$work/tty-quiet.log" 2>&1
expect "quiet under a terminal prints nothing" [ ! -s "$work/tty-quiet.log" ]

finish
