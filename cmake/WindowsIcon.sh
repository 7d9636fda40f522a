#!/usr/bin/env bash
# Writes the program's Windows icon: every size but the largest as a bitmap (ImageMagick's), which
# every version of Windows reads, and the largest, 256 pixels, as the PNG it is, which Windows
# reads from Vista on and which takes a twentieth of the bitmap's room.
#   WindowsIcon.sh CONVERT OUTPUT.ico SMALLER.png... LARGEST.png
set -euo pipefail
convert="$1"
output="$2"
shift 2
largest="${!#}"
smaller=("${@:1:$#-1}")
bitmaps="$output.bitmaps"
"$convert" "${smaller[@]}" "ICO:$bitmaps"

# Little-endian numbers, read and written.
read_le() { od --endian=little -An -t"u$2" -j"$1" -N"$2" "$bitmaps" | tr -d ' '; }
le() {
  local value=$1 bytes=$2 i
  for ((i = 0; i < bytes; i++)); do
    printf "\\x$(printf %02x $(((value >> (8 * i)) & 0xff)))"
  done
}
count=$(read_le 4 2)
[ "$count" -eq "${#smaller[@]}" ] || { echo "$convert wrote $count images of ${#smaller[@]}" >&2; exit 1; }
data_start=$((6 + 16 * count))
data_size=$(($(stat -c %s "$bitmaps") - data_start))
png_size=$(stat -c %s "$largest")
{
  # The header, then one entry a size: each bitmap 16 bytes further on, for the one entry more.
  le 0 2; le 1 2; le $((count + 1)) 2
  for ((i = 0; i < count; i++)); do
    head -c $((6 + 16 * i + 12)) "$bitmaps" | tail -c 12
    le $(($(read_le $((6 + 16 * i + 12)) 4) + 16)) 4
  done
  # 256 is written as 0; one plane, 32 bits a pixel.
  le 0 1; le 0 1; le 0 1; le 0 1; le 1 2; le 32 2; le "$png_size" 4; le $((data_start + 16 + data_size)) 4
  tail -c "$data_size" "$bitmaps"
  cat "$largest"
} >"$output.part"
rm -f "$bitmaps"
mv "$output.part" "$output"
