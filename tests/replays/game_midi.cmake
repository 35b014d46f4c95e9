# Runs quorix-run with a MIDI log and checks which channels start notes in a
# span of frames.
#   -DRUNNER=path -DARGS="--a|value"  further arguments, separated by |
#   -DFIRST=F -DLAST=F                the frames looked at
#   -DCHANNELS="0|1|2"                channels that must start a note there
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" channels "${CHANNELS}")
get_filename_component(log "midi_${FIRST}_${LAST}.log" ABSOLUTE)
execute_process(COMMAND ${RUNNER} ${args} --midi-log ${log} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "quorix-run ${args} failed with status ${rc}")
endif()
file(STRINGS ${log} lines)
foreach(ch IN LISTS channels)
    set(found OFF)
    foreach(line IN LISTS lines)
        # frame scanline status note velocity: a note-on with a velocity
        if(line MATCHES "^([0-9]+) [0-9]+ 9${ch} [0-9A-F][0-9A-F] ([0-9A-F][0-9A-F])$")
            if(CMAKE_MATCH_1 GREATER_EQUAL FIRST AND CMAKE_MATCH_1 LESS_EQUAL LAST
               AND NOT CMAKE_MATCH_2 STREQUAL "00")
                set(found ON)
                break()
            endif()
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "no note-on on channel ${ch} in frames ${FIRST}-${LAST}")
    endif()
endforeach()
