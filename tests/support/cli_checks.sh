# Checks shared by the scripts that drive varnel-cli as a process. Sourcing
# it makes the scratch folder $work, removed at exit; end with `finish`.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checks=0
check() { # check <description> <expected exit> <command...>: output in $work/stdout, $work/stderr
  local what=$1 want=$2; shift 2
  checks=$((checks + 1))
  "$@" > "$work/stdout" 2> "$work/stderr"
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; cat "$work/stderr"; failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}
expect() { # expect <description> <condition...>
  local what=$1; shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
# make_long_clip <folder>/long.flv: two minutes of picture and sound, long
# enough to be stopped midway.
make_long_clip() {
  ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=320x240:rate=25:duration=120 \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=120 -c:v flv1 -q:v 5 -c:a libmp3lame -shortest "$1"
}
# wait_for_part <folder> <pid>: true once the long clip's temporary file shows
# in the folder while the program still runs; gives up after 120 s.
wait_for_part() {
  local deadline=$((SECONDS + 120))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if compgen -G "$1/.long_*.part" > /dev/null; then return 0; fi
    kill -0 "$2" 2> /dev/null || return 1
    sleep 0.05
  done
  return 1
}
finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" = 0 ]
}
