# Runs quorix-run once and checks its exit status and output.
#   -DRUNNER=path -DARGS="--a|value|--b"  arguments separated by |
#   -DRC=n                                the exit status wanted
#   -DSTDOUT=regex -DSTDERR=regex         optional: what the output must match
#   -DFILES="a|b"                         optional: files the run must write
# A status of 2 must come with exactly one line on standard error.
string(REPLACE "|" ";" args "${ARGS}")
if(FILES)
    string(REPLACE "|" ";" files "${FILES}")
    file(REMOVE ${files})
endif()
execute_process(COMMAND ${RUNNER} ${args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "quorix-run ${args}\nstatus: ${rc}\nstdout:\n${out}\nstderr:\n${err}")
if(NOT rc STREQUAL RC)
    message(FATAL_ERROR "wanted status ${RC}\n${report}")
endif()
if(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
    message(FATAL_ERROR "stdout does not match '${STDOUT}'\n${report}")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
    message(FATAL_ERROR "stderr does not match '${STDERR}'\n${report}")
endif()
if(rc EQUAL 2 AND NOT err MATCHES "^quorix-run: [^\n]+\n$")
    message(FATAL_ERROR "a bad input must give exactly one line on stderr\n${report}")
endif()
foreach(f IN LISTS files)
    if(NOT EXISTS "${f}")
        message(FATAL_ERROR "${f} was not written\n${report}")
    endif()
endforeach()
