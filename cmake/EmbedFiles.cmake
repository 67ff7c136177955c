# Turns files into C++ arrays at build time. Run with cmake -P:
#   MODE=BLOB   OUTPUT=<file.cpp> SYMBOL=<name> INPUT=<file>
#     defines `const unsigned char <name>[]` (the bytes and a closing NUL) and
#     `const std::size_t <name>Size` (without the NUL).
#   MODE=TABLE  OUTPUT=<file.cpp> SYMBOL=<name> MANIFEST=<file> INCLUDE=<header> TYPE=<module type>
#     the manifest lists one resource a line as "<kind> <id> <path relative to the
#     manifest>" ('#' starts a comment); defines `const <type> <name>` holding
#     an array of { kind, id, bytes, size } entries.

function(embed_bytes_as_array path variable)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line keeps the generated file readable in a diff.
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  set(${variable} "${bytes}" PARENT_SCOPE)
  set(${variable}_SIZE ${size} PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "BLOB")
  embed_bytes_as_array("${INPUT}" bytes)
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n\n"
    "extern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Size;\n\n"
    "const unsigned char ${SYMBOL}[] = {\n    ${bytes}0x00 };\n"
    "const std::size_t ${SYMBOL}Size = ${bytes_SIZE};\n")
elseif(MODE STREQUAL "TABLE")
  get_filename_component(base "${MANIFEST}" DIRECTORY)
  file(STRINGS "${MANIFEST}" lines)
  set(arrays "")
  set(entries "")
  set(count 0)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX MATCH "^([0-9]+)[ \t]+([0-9]+)[ \t]+(.+)$" matched "${line}")
    if(NOT matched)
      message(FATAL_ERROR "${MANIFEST}: not \"<kind> <id> <path>\": ${line}")
    endif()
    set(kind ${CMAKE_MATCH_1})
    set(id ${CMAKE_MATCH_2})
    embed_bytes_as_array("${base}/${CMAKE_MATCH_3}" bytes)
    string(APPEND arrays "const unsigned char resource${count}[] = {\n    ${bytes}};\n")
    string(APPEND entries "    { ${kind}, ${id}, resource${count}, ${bytes_SIZE} },\n")
    math(EXPR count "${count} + 1")
  endforeach()
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${MANIFEST}; do not edit.\n#include \"${INCLUDE}\"\n\nnamespace {\n\n${arrays}\n"
    "const ${TYPE}::Entry entries[] = {\n${entries}};\n\n}  // namespace\n\n"
    "extern const ${TYPE} ${SYMBOL};\nconst ${TYPE} ${SYMBOL} { entries, ${count} };\n")
else()
  message(FATAL_ERROR "EmbedFiles.cmake: MODE must be BLOB or TABLE")
endif()

# Touching the output only when it changed spares rebuilding its users.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
