#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch
# root and checks that it holds a working program with its data and desktop
# files where the program and the desktop look for them.
# usage: deb_package.sh CPACK BUILD_DIR SOURCE_DATA_DIR APP_ID DATA_FROM_BINDIR
set -euo pipefail
cpack=$1
build=$2
data=$3
id=$4
data_from_bin=$5

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

[ "$(dpkg-deb -f "$deb" Package)" = varnel ] || fail "package is not named varnel"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libavcodec libavformat libavfilter libqt6widgets6 libsdl2 qt6-qpa-plugins; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

root=$scratch/root
dpkg -x "$deb" "$root"
for program in varnel varnel-cli; do
  [ -x "$root/usr/bin/$program" ] || fail "no executable usr/bin/$program"
done
# The program finds its format lists through this path, relative to itself.
cmp -s "$data/varnelformat.ini" "$root/usr/bin/$data_from_bin/varnelformat.ini" \
  || fail "varnelformat.ini is not at usr/bin/$data_from_bin"
[ -f "$root/usr/share/varnel/varnelformat.ini" ] || fail "no usr/share/varnel/varnelformat.ini"

entry=$root/usr/share/applications/$id.desktop
[ -f "$entry" ] || fail "no desktop entry $id.desktop"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon '$icon' in the hicolor theme"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/usr/bin/$exec_program" ] || fail "the entry starts '$exec_program', which is not in usr/bin"
[ -f "$root/usr/share/metainfo/$id.metainfo.xml" ] || fail "no AppStream file"
appstreamcli validate-tree --no-net "$root" || fail "the installed tree does not validate"

# The stripped program still starts with what its dependencies bring.
formats=$("$root/usr/bin/varnel-cli" --list-formats) || fail "the packaged varnel-cli does not run"
[ -n "$formats" ] || fail "the packaged varnel-cli lists no formats"
echo "package complete"
