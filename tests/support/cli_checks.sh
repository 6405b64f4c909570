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
finish() {
  echo "$((checks - failures)) passed, $failures failed"
  [ "$failures" = 0 ]
}
