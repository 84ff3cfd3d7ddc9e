# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a binary of a lower layer needs a library it must not load (BIN: the binaries' folder,
# FILES: names in it, comma-separated; FORBIDDEN: a regular expression over the needed libraries, by
# default every GUI library).
if(NOT DEFINED FORBIDDEN)
  set(FORBIDDEN "Qt6(Gui|Widgets|Quick|Qml|WebEngine|WebChannel|Multimedia|DBus)|libX|libxcb|mewlin_(platform_qt|views|desktop)")
endif()
string(REPLACE "," ";" files "${FILES}")
foreach(file IN LISTS files)
  execute_process(COMMAND readelf -d ${BIN}/${file} OUTPUT_VARIABLE needed RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${file}: cannot read ${BIN}/${file}")
  endif()
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" libraries "${needed}")
  foreach(library IN LISTS libraries)
    if(library MATCHES "${FORBIDDEN}")
      message(FATAL_ERROR "${file} links ${library}")
    endif()
  endforeach()
  message(STATUS "${file}: none of ${FORBIDDEN}")
endforeach()
