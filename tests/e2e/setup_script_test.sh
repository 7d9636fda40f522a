#!/usr/bin/env bash
# scripts/setup.sh run by a user who is not root, on a machine without sudo, with a package
# missing: it says so and prints the line to run as root, and fails without trying to install.
# As root, the test drops to the user nobody for it.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$(mktemp -d)"
chmod 755 "$bin"
trap 'rm -rf "$bin"' EXIT
# A PATH with only what setup.sh needs to look for packages: no sudo, whether the machine has it.
for tool in bash dpkg-query grep id; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
# A copy, which the other user can read wherever the clone lies.
cp "$root/scripts/setup.sh" "$bin/setup.sh"
missing=satovi-test-no-such-package
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
out="$("${as_user[@]}" env -i PATH="$bin" bash "$bin/setup.sh" "$missing" 2>&1)"
status=$?
echo "$out"
[ "$status" -ne 0 ] || { echo "FAIL: setup.sh succeeded without installing $missing"; exit 1; }
grep -q 'no sudo' <<<"$out" || { echo "FAIL: setup.sh does not say that there is no sudo"; exit 1; }
grep -qx "  apt-get update && apt-get install --no-install-recommends $missing" <<<"$out" ||
  { echo "FAIL: setup.sh does not print the apt-get line with the missing package"; exit 1; }
echo "ok: without root and sudo, setup.sh prints the line to run as root"
