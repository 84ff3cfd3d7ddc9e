# SPDX-License-Identifier: GPL-3.0-or-later
# Fails on a raw QJsonDocument::toJson in the source tree: stored JSON is written by JsonBytes::write,
# which keeps a leading U+FEFF of a string or key (Qt's reader drops a raw one). Only the files below,
# which write messages to pages and sockets and store nothing, may call it.
# cmake -DSRC=<source tree> -P check_json_writers.cmake
cmake_minimum_required(VERSION 3.25)

set(MESSAGE_WRITERS
  platform/JsonBytes.cpp
  activities/DeskBroadcast.cpp
  center/DeskControlWindow.cpp
  center/model/DeskSurfaceControls.cpp
  pet/page/PetPage.cpp)

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "SRC must name the source tree")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
list(SORT files)
set(errors 0)
foreach(file IN LISTS files)
  if(file IN_LIST MESSAGE_WRITERS)
    continue()
  endif()
  # The format argument names the document's writer; a document written with the default format is
  # caught by the QJsonDocument on the same line.
  file(STRINGS "${SRC}/${file}" lines REGEX "toJson\\([ \t]*QJsonDocument::|QJsonDocument.*\\)\\.toJson\\(")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    message(NOTICE "error: raw QJsonDocument::toJson in ${file}: ${line}")
    math(EXPR errors "${errors} + 1")
  endforeach()
endforeach()
if(errors GREATER 0)
  message(FATAL_ERROR "${errors} raw JSON writer(s): write stored JSON with JsonBytes::write")
endif()
message(STATUS "stored JSON is written by JsonBytes::write only")
