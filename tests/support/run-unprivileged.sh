#!/usr/bin/env bash
# Runs some cases of a test binary as an unprivileged user when it is run as root: root reads,
# writes and renames whatever the permission bits say, so cases about permissions would only be
# skipped. Fails when a case is skipped or none ran.
#   run-unprivileged.sh BINARY GTEST_FILTER
set -euo pipefail

binary="$1"
filter="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The binary is copied where the user can reach it: the build folder may sit in root's home.
cp "$binary" "$work/tests"
chmod 755 "$work" "$work/tests"
mkdir -m 1777 "$work/tmp"

run=("$work/tests" --gtest_filter="$filter")
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  run=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups -- "${run[@]}")
fi
status=0
output="$(cd "$work/tmp" && TMPDIR="$work/tmp" XDG_DATA_HOME="$work/tmp/data" HOME="$work/tmp" "${run[@]}" 2>&1)" || status=$?
echo "$output"
if [ "$status" -ne 0 ]; then exit "$status"; fi
if grep -q '\[  SKIPPED \]' <<<"$output"; then
  echo "run-unprivileged.sh: a case was skipped" >&2
  exit 1
fi
if ! grep -q '\[  PASSED  \] [1-9]' <<<"$output"; then
  echo "run-unprivileged.sh: no case ran for $filter" >&2
  exit 1
fi
