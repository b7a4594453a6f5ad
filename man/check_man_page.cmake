# Renders the manual page with every groff warning on; any warning, any
# failure or an empty page fails the check.
execute_process(
  COMMAND ${GROFF} -man -Tutf8 -ww ${PAGE}
  OUTPUT_VARIABLE rendered
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "" OR NOT rendered MATCHES "${TITLE}\\(1\\)")
  message(FATAL_ERROR "groff -man -ww on ${PAGE} (status ${status}):\n${warnings}")
endif()
