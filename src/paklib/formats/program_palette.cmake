# Writes OUT, a C++ source defining paklib::formats::kProgramPalette as the
# 768 palette bytes of the block file BLOCK (mark 8, check 4, then palette).
file(READ ${BLOCK} hex OFFSET 12 LIMIT 768 HEX)
string(LENGTH "${hex}" length)
if(NOT length EQUAL 1536)
  message(FATAL_ERROR "${BLOCK} is too short for a palette")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "// Made at build time from the program's block: do not edit.\n"
  "#include \"paklib/formats/palette.h\"\n"
  "namespace paklib::formats {\n"
  "const std::array<uint8_t, 768> kProgramPalette = {${bytes}};\n"
  "}\n")
