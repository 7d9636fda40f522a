# Writes a C++ source that holds INPUT's bytes as a std::string_view named SYMBOL.
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "#include <string_view>\n"
  "namespace { constexpr char kBytes[] = {${body} 0}; }\n"
  "extern const std::string_view ${SYMBOL};\n"
  "const std::string_view ${SYMBOL}(kBytes, ${size});\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
