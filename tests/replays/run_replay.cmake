# Runs one replay: its key script against its expected hashes.
#   -DRUNNER=path -DKEYS=name.keys -DEXPECTED=name.expected
if(NOT EXISTS "${EXPECTED}")
    get_filename_component(name "${KEYS}" NAME_WE)
    message(FATAL_ERROR "${EXPECTED} is missing: record it with tests/replays/rerecord.sh ${name}")
endif()
execute_process(COMMAND ${RUNNER} --input ${KEYS} --expect ${EXPECTED}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    get_filename_component(name "${KEYS}" NAME_WE)
    message(FATAL_ERROR "${out}${err}\nIf the change is meant to alter the picture or the sound, "
                        "re-record: tests/replays/rerecord.sh ${name}")
endif()
message("${out}")
