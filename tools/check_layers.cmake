# Fails when a source file includes a header of a layer it may not use, in
# either form (#include "..." or #include <...>):
#   main            -> every program folder
#   commands, viewers, title -> pack, sound, toolkit and itself
#   pack, sound     -> toolkit and itself
#   toolkit         -> itself
#   program folders -> also the platform (not boot.h or machine_access.h)
#   platform        -> platform and machine
#   machine         -> machine and host_files
#   hosts           -> anything but program folders (except the launcher, hosts/main.cpp)
#                      and host_files
#   core            -> core only (pure code shared by both programs)
#   host_files      -> host_files only (the one door to the host's files,
#                      under the DOS layer and the pack library)
#   paklib          -> paklib and host_files; never the command line, a
#                      mount or the virtual PC
#   jox_pak         -> jox_pak, paklib and host_files
# Every layer may include core. A quoted include names a layer's folder; an
# angle include that names none is a system header.
set(program main pack commands viewers sound toolkit title)
# How high each program folder stands: a folder may include its own and
# those below it, never one beside it or above it.
set(rank_main 4)
set(rank_commands 3)
set(rank_viewers 3)
set(rank_title 3)
set(rank_pack 2)
set(rank_sound 2)
set(rank_toolkit 1)
file(GLOB layers LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(failures "")
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(file ${sources})
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
  string(REGEX MATCH "^[^/]+" layer "${rel}")
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" target "${header}")
    list(FIND layers "${target}" targetIsLayer)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<" AND targetIsLayer EQUAL -1)
      continue()
    endif()
    set(ok FALSE)
    if(target STREQUAL "core")
      set(ok TRUE)
    endif()
    list(FIND program "${layer}" layerIsProgram)
    list(FIND program "${target}" targetIsProgram)
    if(NOT layerIsProgram EQUAL -1)
      if(NOT targetIsProgram EQUAL -1)
        if(target STREQUAL layer OR rank_${target} LESS rank_${layer})
          set(ok TRUE)
        endif()
      elseif(target STREQUAL "platform" AND NOT header MATCHES "^platform/(boot|machine_access)\\.h$")
        set(ok TRUE)
      endif()
    elseif(layer STREQUAL "platform")
      if(target STREQUAL "platform" OR target STREQUAL "machine")
        set(ok TRUE)
      endif()
    elseif(layer STREQUAL "machine" OR layer STREQUAL "paklib")
      if(target STREQUAL layer OR target STREQUAL "host_files")
        set(ok TRUE)
      endif()
    elseif(layer STREQUAL "core" OR layer STREQUAL "host_files")
      if(target STREQUAL layer)
        set(ok TRUE)
      endif()
    elseif(layer STREQUAL "jox_pak")
      if(target STREQUAL "jox_pak" OR target STREQUAL "paklib" OR target STREQUAL "host_files")
        set(ok TRUE)
      endif()
    elseif(layer STREQUAL "hosts")
      if((targetIsProgram EQUAL -1 AND NOT target STREQUAL "host_files") OR rel STREQUAL "hosts/main.cpp")
        set(ok TRUE)
      endif()
    else()
      set(ok TRUE)
    endif()
    if(NOT ok)
      string(APPEND failures "  ${rel}: ${header}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Includes across layers:\n${failures}")
endif()
