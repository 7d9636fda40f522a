#!/usr/bin/env bash
# The Windows executable and its zip: a 64-bit executable that imports only DLLs that Windows ships,
# and a zip of it with the README and the licence that two builds of the same sources, in two
# folders and two time zones, give byte for byte.
#   package_test.sh SOURCE_DIR BUILD_DIR OBJDUMP
set -uo pipefail
source_dir="$1"
build_dir="$2"
objdump="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

exe="$build_dir/satovi.exe"
zip="$(ls "$build_dir"/satovi-*-windows-x64.zip 2>/dev/null | head -n 1)"
[ -f "$exe" ] && [ -f "$zip" ] || fail "no satovi.exe or zip in $build_dir"
"$objdump" -f "$exe" | grep -q "file format pei-x86-64" || fail "not a 64-bit executable: $("$objdump" -f "$exe" | grep format)"
imports="$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')"
for dll in $imports; do
  case "$dll" in
    KERNEL32.DLL | USER32.DLL | GDI32.DLL | COMCTL32.DLL | MSVCRT.DLL | OLEACC.DLL | OLE32.DLL | OLEAUT32.DLL) ;;
    *) fail "imports $dll, which Windows does not ship (all: $imports)" ;;
  esac
done
[ "$(unzip -Z1 "$zip" | tr '\n' ' ')" = "satovi.exe README.md LICENSE " ] || fail "the zip holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"

# Two more builds in two other folders, with one SOURCE_DATE_EPOCH and two time zones.
build_zip() {
  SOURCE_DATE_EPOCH=1700000000 TZ="$2" cmake -S "$source_dir" -B "$work/$1" \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release -DSATOVI_TESTS=OFF \
    >"$work/$1.log" 2>&1 || fail "the build in $1 could not be configured"
  SOURCE_DATE_EPOCH=1700000000 TZ="$2" cmake --build "$work/$1" -j4 --target satovi_zip >>"$work/$1.log" 2>&1 ||
    { tail -n 20 "$work/$1.log"; fail "the build in $1 failed"; }
}
build_zip first UTC
build_zip second-folder America/New_York
cmp "$work/first/$(basename "$zip")" "$work/second-folder/$(basename "$zip")" || fail "two builds gave two zips"
echo "ok: 64-bit, imports $imports; the zip holds the executable, README.md and LICENSE; two builds gave the same bytes"
