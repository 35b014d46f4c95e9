# Runs the soundfont cutter on input it must refuse: it must exit with 1, say
# REASON and write no output.
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${PYTHON} ${TRIM} ${INPUT} ${OUTPUT} ${PRESET}
                RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 1)
    message(FATAL_ERROR "exit status ${result}, not 1: ${error}")
endif()
string(FIND "${error}" "${REASON}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "expected '${REASON}', got: ${error}")
endif()
if(EXISTS ${OUTPUT})
    message(FATAL_ERROR "${OUTPUT} was written")
endif()
