# Turns resource files into byte arrays in one C++ source that registers them with the
# program's module. Run by the build as a script:
#   cmake -DOUTPUT=file.cpp -DENTRIES="TYPE:ID:SKIP:PATH;..." -P embed_resources.cmake
# TYPE and ID are the resource's numeric type and id; SKIP is how many leading bytes of the
# file are not part of the resource (a .bmp file's 14-byte file header).
set(arrays "")
set(rows "")
set(number 0)
foreach(entry IN LISTS ENTRIES)
  string(REGEX MATCH "^([0-9]+):([0-9]+):([0-9]+):(.+)$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "resource entry '${entry}' is not TYPE:ID:SKIP:PATH")
  endif()
  set(type ${CMAKE_MATCH_1})
  set(id ${CMAKE_MATCH_2})
  set(skip ${CMAKE_MATCH_3})
  set(path ${CMAKE_MATCH_4})
  file(READ "${path}" hex HEX OFFSET ${skip})
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  if(size EQUAL 0)
    message(FATAL_ERROR "resource file '${path}' holds no bytes")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  get_filename_component(name "${path}" NAME)
  string(APPEND arrays "// ${name}\nalignas(8) const std::uint8_t kResource${number}[${size}] = {\n    ${bytes}\n};\n\n")
  string(APPEND rows "    {${type}, ${id}, kResource${number}, ${size}},\n")
  math(EXPR number "${number} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Made by the build from the files of res/ (res/embed_resources.cmake); not edited by hand.
#include <cstdint>

#include \"platform/resources.h\"

namespace {

${arrays}const EmbeddedResource kResources[] = {
${rows}};

const ResourceTableRegistration kRegistration(kResources, sizeof kResources / sizeof kResources[0]);

}  // namespace
")
# Only a changed table is rewritten, so an unchanged picture does not rebuild its users.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
