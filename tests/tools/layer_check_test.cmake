# The layer check refuses what it must: a tree of one file per case, each an
# include the layers forbid, checked alone; and a tree of allowed includes.
# Run as: cmake -DCHECK=tools/check_layers.cmake -DWORK=<dir> -P this file.
set(forbidden
  "paklib/a.cpp:jox_pak/verbs.h"
  "paklib/a.cpp:mount/mount.h"
  "paklib/a.cpp:machine/machine.h"
  "paklib/a.cpp:pack/pack_directory.h"
  "core/a.cpp:paklib/pack_contents.h"
  "pack/a.cpp:machine/machine.h")
set(allowed "paklib/a.cpp:core/pack_format.h" "paklib/a.cpp:host_files/file_system.h" "jox_pak/a.cpp:paklib/a.h")
set(layers core host_files paklib jox_pak mount machine pack platform)

function(check_tree name case expect_failure)
  set(tree ${WORK}/${name})
  file(REMOVE_RECURSE ${tree})
  foreach(layer ${layers})
    file(MAKE_DIRECTORY ${tree}/${layer})
  endforeach()
  string(REPLACE ":" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 header)
  file(WRITE ${tree}/${file} "#include \"${header}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK} RESULT_VARIABLE result
                  OUTPUT_QUIET ERROR_QUIET)
  if(expect_failure AND result EQUAL 0)
    message(FATAL_ERROR "the layer check let ${file} include ${header}")
  elseif(NOT expect_failure AND NOT result EQUAL 0)
    message(FATAL_ERROR "the layer check refused ${file} including ${header}")
  endif()
endfunction()

set(n 0)
foreach(case ${forbidden})
  math(EXPR n "${n} + 1")
  check_tree(forbidden${n} "${case}" TRUE)
endforeach()
foreach(case ${allowed})
  math(EXPR n "${n} + 1")
  check_tree(allowed${n} "${case}" FALSE)
endforeach()
