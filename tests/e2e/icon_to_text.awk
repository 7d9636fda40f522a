# The first picture of a window's _NET_WM_ICON, as `xprop -notype -f _NET_WM_ICON 32c` prints it
# (width, height, then one ARGB value per pixel), in ImageMagick's pixel enumeration format.
{
  sub(/^[^=]*= /, "")
  split($0, value, /, */)
  width = value[1]
  height = value[2]
  printf "# ImageMagick pixel enumeration: %d,%d,255,srgba\n", width, height
  for (i = 0; i < width * height; i++) {
    pixel = value[3 + i]
    printf "%d,%d: (%d,%d,%d,%d)\n", i % width, int(i / width), int(pixel / 65536) % 256, int(pixel / 256) % 256,
      pixel % 256, int(pixel / 16777216) % 256
  }
}
