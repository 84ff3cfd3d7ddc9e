# The include check fails on the planted tree (tests/checks/planted), for each planted break, and
# tolerates what the tree's baseline lists.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_CURRENT_LIST_DIR}/checks/planted/src
          -DBASELINE=${CMAKE_CURRENT_LIST_DIR}/checks/planted/baseline.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
message(STATUS "${output}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed the planted tree")
endif()
set(expected
  "error: layer violation: platform/Clock.h (platform) -> platform/qt/Panel.h (platform/qt)"
  "error: layer violation: pet/model/Record.h (model:pet) -> ui/model/Menu.h (model:ui)"
  "error: layer violation: ui/views/Card.h (views:ui/views) -> platform/qt/Panel.h (platform/qt)"
  "error: include circle of 2 units takes in alpha/Alpha, beta/Beta"
  "known layer violation (baseline): settings/model/Options.h"
  "known include circle (baseline) of 2 units: known/Delta, known/Gamma"
  "baseline entry no longer needed: circle gone/Epsilon"
  "error: floor violation: society/Walks.h -> app/hub/Hub.h (the top floor)"
  "error: pet/model/Coat and pet/model/Look include each other"
  "8 include rule(s) broken")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the check's report: ${line}")
  endif()
endforeach()
foreach(line IN ITEMS "known/Gamma, " "Options.h (model:settings) -> ui/model/Menu.h (model:ui)\nerror")
  string(FIND "${output}" "error: include circle of 2 units takes in ${line}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check failed on what the baseline lists: ${line}")
  endif()
endforeach()
message(STATUS "the planted breaks are each reported")
