#!/usr/bin/env bash
# scripts/setup.sh run by a user who is not root, on a machine without sudo: which states of a
# package that dpkg reports count as installed, and for a missing one it says so and prints the
# line to run as root, and fails without trying to install. dpkg-query is a stand-in that reports
# every package installed but the one under test. As root, the test drops to the user nobody.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$(mktemp -d)"
chmod 755 "$bin"
trap 'rm -rf "$bin"' EXIT
# A PATH with only what setup.sh needs to look for packages: no sudo, whether the machine has it.
for tool in bash grep id; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
# dpkg-query -W -f=FORMAT PACKAGE, with the states of SETUP_PACKAGE in SETUP_STATES, one
# "want error-flag status" per architecture separated by ";"; none at all: dpkg does not know it.
cat >"$bin/dpkg-query" <<EOF
#!$(command -v bash)
format="\${2#-f=}" package="\$3" states="install ok installed"
if [ "\$package" = "\$SETUP_PACKAGE" ]; then
  states="\$SETUP_STATES"
  [ -n "\$states" ] || { echo "dpkg-query: no packages found matching \$package" >&2; exit 1; }
fi
IFS=';' read -r -a lines <<<"\$states"
for line in "\${lines[@]}"; do
  read -r want eflag status <<<"\$line"
  out="\${format//'\${Status}'/\$want \$eflag \$status}"
  out="\${out//'\${db:Status-Want}'/\$want}"
  out="\${out//'\${db:Status-Eflag}'/\$eflag}"
  out="\${out//'\${db:Status-Status}'/\$status}"
  printf '%b' "\$out"
done
EOF
chmod 755 "$bin/dpkg-query"
# A copy, which the other user can read wherever the clone lies.
cp "$root/scripts/setup.sh" "$bin/setup.sh"
package=satovi-test-package
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

# what dpkg reports | counted as
rows=(
  "install ok installed                            | installed"
  "install ok triggers-pending                     | installed"
  "install ok triggers-awaited                     | installed"
  "hold ok installed                               | installed"
  "deinstall ok config-files;install ok installed  | installed"
  "install ok half-configured                      | missing"
  "install ok unpacked                             | missing"
  "install reinstreq half-installed                | missing"
  "deinstall ok config-files                       | missing"
  "                                                | missing"
)
for row in "${rows[@]}"; do
  IFS='|' read -r states expected <<<"$row"
  states="$(echo $states)" expected="$(echo $expected)"
  what="${states:-not known to dpkg}"
  out="$("${as_user[@]}" env -i PATH="$bin" SETUP_PACKAGE="$package" SETUP_STATES="$states" \
    bash "$bin/setup.sh" "$package" 2>&1)"
  status=$?
  fail() { echo "FAIL: $what: $*"; echo "$out"; exit 1; }
  if [ "$expected" = installed ]; then
    [ "$status" -eq 0 ] && [ -z "$out" ] || fail "setup.sh does not take it as installed (exit code $status)"
  else
    [ "$status" -ne 0 ] || fail "setup.sh succeeded without installing it"
    grep -q 'no sudo' <<<"$out" || fail "setup.sh does not say that there is no sudo"
    grep -qx "  apt-get update && apt-get install --no-install-recommends $package" <<<"$out" ||
      fail "setup.sh does not print the apt-get line with that package alone"
  fi
  echo "ok: $what: $expected"
done
echo "ok: without root and sudo, setup.sh prints the line to run as root"
