#!/usr/bin/env bash
# Checks the desktop entry and the AppStream file with the desktop's own
# validators, and that the entry, icon and component agree on one name.
# usage: validate_desktop_files.sh DESKTOP_DIR APP_ID
set -euo pipefail
dir=$1
id=$2
entry=$dir/$id.desktop
metainfo=$dir/$id.metainfo.xml

desktop-file-validate "$entry"
appstreamcli validate --no-net --strict "$metainfo"

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$dir/$id.svg" ] || fail "no icon $id.svg beside the entry"
grep -qx "Icon=$id" "$entry" || fail "$entry does not name the icon $id"
grep -qx 'Exec=varnel %F' "$entry" || fail "$entry does not start varnel with the files"
grep -q '^MimeType=\(.*;\)\?video/x-flv;' "$entry" || fail "$entry is not offered for video/x-flv"
grep -q "<id>$id</id>" "$metainfo" || fail "$metainfo has another component id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "$metainfo does not launch $id.desktop"
echo "desktop files valid"
