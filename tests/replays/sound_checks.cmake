# The sound engine's channel plan, read from the MIDI log. A pulse's velocity
# is (volume + 2) x 8, so each part has its own: the title's melody 68 (volume
# 11) and bass 48 (volume 7), the play tune 60 (volume 10) with its softer
# phrases 50 (volume 8); the effects differ. The music steps back three
# volumes in the attract mode (the demo's melody 50, bass 30) and forward one
# with the last few enemies of a wave (68 and 58).
# Included by CMakeLists.txt after game_checks.cmake (RUNNER, GAME_KEYS).

# sound_midi(NAME ARGS FIRST LAST CHANNEL VELOCITIES [MAXGAP])
function(sound_midi name args first last channel velocities)
    set(gap "")
    if(ARGN)
        set(gap "-DMAXGAP=${ARGN}")
    endif()
    add_test(NAME game.${name}
             COMMAND ${CMAKE_COMMAND} -DRUNNER=${RUNNER} "-DARGS=${args}" -DFIRST=${first}
                     -DLAST=${last} -DCHANNEL=${channel} "-DVELOCITIES=${velocities}" ${gap}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/sound_midi.cmake)
endfunction()

# In the demo (frames 550-1650) the pilot fires and enemies dive and explode,
# yet the title theme's melody and bass sound on untouched (and softer).
sound_midi(sound_demo_melody "--frames|1650" 600 1640 0 50 57)
sound_midi(sound_demo_bass "--frames|1650" 600 1640 1 30 36)
# In play the tune keeps pulse 1 to itself while the ship fires (from frame
# 300), and never stops for longer than a held note.
sound_midi(sound_play_riff "--input|${GAME_KEYS}/game_start.keys|--frames|700" 100 700 0 60 25)
# The triangle's fixed, low velocity is not heard under the tune and the
# effects: from the first wave on it stays silent through waves 1-11.
sound_midi(sound_play_no_triangle "--input|${GAME_KEYS}/game_planned.keys|--frames|8800" 40 8800 2 none)

# In the planned game through waves 1-7 (two pieces with a bonus tune between
# them, and the extra ship's fanfare breaking in) the play tune never comes
# back to the same 24 notes within a minute (3333 frames of 18 ms). It stops
# where the bonus wave 8 begins (frame 6055): every bonus wave opens the same
# way.
add_test(NAME game.sound_play_varies
         COMMAND ${CMAKE_COMMAND} -DRUNNER=${RUNNER}
                 "-DARGS=--input|${GAME_KEYS}/game_planned.keys|--frames|6055" -DCHANNEL=0
                 "-DVELOCITIES=60|50|68|58" -DWINDOW=24 -DMINGAP=3333 -DMINNOTES=600
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/sound_repeat.cmake)
