# The page's sound: sound.js, its AudioWorklet synthesiser and sound.sf2, the
# General MIDI soundfont cut down to the instruments the game plays, with the
# soundfont's licence. Plain files made with python3, so the desktop build (for
# the browser tests) and the Emscripten build make them the same way.
#   include(web/sound.cmake)
#   quorix_web_sound(TARGET_NAME OUTPUT_DIR)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUORIX_GM_SOUNDFONT /usr/share/sounds/sf2/FluidR3_GM.sf2
    CACHE FILEPATH "FluidR3 GM soundfont the page's sound.sf2 is cut from (Debian's fluid-soundfont-gm)")
set(QUORIX_WEB_SOUND_SOURCE ${CMAKE_CURRENT_LIST_DIR})
# Bank:program of every instrument the game selects (see Sound_Init).
set(QUORIX_WEB_PRESETS 0:74 0:80 0:127)

function(quorix_web_sound target outdir)
    set(source ${QUORIX_WEB_SOUND_SOURCE})
    add_custom_command(
        OUTPUT ${outdir}/sound.sf2
        COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
        COMMAND Python3::Interpreter ${source}/../tools/sf2_trim.py
                ${QUORIX_GM_SOUNDFONT} ${outdir}/sound.sf2 ${QUORIX_WEB_PRESETS}
        DEPENDS ${source}/../tools/sf2_trim.py ${QUORIX_GM_SOUNDFONT}
        COMMENT "Cutting the soundfont down to the game's instruments"
        VERBATIM)
    set(outputs ${outdir}/sound.sf2)
    foreach(file sound.js sound_worklet.js LICENSES/FluidR3_GM.txt)
        add_custom_command(
            OUTPUT ${outdir}/${file}
            COMMAND ${CMAKE_COMMAND} -E copy ${source}/${file} ${outdir}/${file}
            DEPENDS ${source}/${file}
            VERBATIM)
        list(APPEND outputs ${outdir}/${file})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    set(QUORIX_WEB_SOUND_OUTPUTS ${outputs} PARENT_SCOPE)
endfunction()
