# Renders the manual page PAGE as plain text into MANUAL for a Windows
# reader: ASCII only, so that it reads alike in Notepad and in cmd's type at
# any console code page; no bold or underline by overstriking; no word
# broken at a line's end, so that every file name stays whole; CR LF.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -P-o -rHY=0 ${PAGE}
  OUTPUT_VARIABLE rendered
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR rendered STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE} (status ${status}):\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" rendered "${rendered}")
file(WRITE ${MANUAL} "${rendered}")
