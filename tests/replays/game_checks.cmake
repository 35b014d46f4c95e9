# The game's own checks: quorix-run plays a key script and the RAM the game
# keeps at fixed zero-page addresses is read back (game/README.md lists them:
# $00 mode, $01 demo, $02 phase, $03 wave, $04 lives, $05 ship X,
# $07-$0C score digits, $13 enemies left, $16 divers). Included by
# CMakeLists.txt after runner_check is defined.
set(GAME_KEYS ${CMAKE_CURRENT_SOURCE_DIR})

# game_ram(NAME KEYS FRAMES ADDR:LEN REGEX)
function(game_ram name keys frames range regex)
    set(input "")
    if(keys)
        set(input "--input|${GAME_KEYS}/${keys}|")
    endif()
    runner_check(game.${name} STATUS 0 ARGS "${input}--frames|${frames}|--ram|${range}"
                 STDOUT "${regex}")
endfunction()

# The title (mode 0, no demo); F2 starts a game: wave 1, three ships, ship
# centred, score 0.
game_ram(title "" 25 0000:2 "0000: 00 00\n")
game_ram(f2_starts game_start.keys 130 0000:D "0000: 01 00 00 01 03 78 00 00 00 00 00 00 00\n")
# Right held for 40 frames: from 120 to 200; then Left for 20: back to 160.
game_ram(right_moves game_start.keys 190 0005:1 "0005: C8\n")
game_ram(left_moves game_start.keys 240 0005:1 "0005: A0\n")
# Control held: shots hit enemies, the score rises.
game_ram(fire_scores game_start.keys 700 0007:6 "0007: 00 00 00 03 06 00\n")
# Left alone: the first ship is lost, then all; GAME OVER; the title again.
game_ram(hit_loses_life game_over.keys 1500 0004:1 "0004: 02\n")
game_ram(game_over game_over.keys 2400 0002:3 "0002: 03 01 00\n")
game_ram(over_to_title game_over.keys 2700 0000:1 "0000: 00\n")
# F2 during play: score 0, three ships, wave 1 again.
game_ram(restart_before game_restart.keys 499 0007:6 "0007: 00 00 00 00 05 00\n")
game_ram(restart_fresh game_restart.keys 520 0003:A "0003: 01 03 78 00 00 00 00 00 00 00\n")
# Enemies dive at the ship.
game_ram(dive_attack game_over.keys 500 0016:1 "0016: 0[1-9]\n")
# Ten seconds of title, then the demo flies (mode 1, demo 1) for twenty
# seconds, then the title is back.
game_ram(attract_demo "" 900 0000:2 "0000: 01 01\n")
game_ram(attract_ends "" 1750 0000:2 "0000: 00 00\n")

# Sound: the title theme starts notes on pulse 1, pulse 2 and the triangle;
# play brings the noise channel (explosions).
add_test(NAME game.title_theme_midi
         COMMAND ${CMAKE_COMMAND} -DRUNNER=${RUNNER} "-DARGS=--frames|400" -DFIRST=1 -DLAST=400
                 -DCHANNELS=0|1|2 -P ${CMAKE_CURRENT_SOURCE_DIR}/game_midi.cmake)
add_test(NAME game.play_noise_midi
         COMMAND ${CMAKE_COMMAND} -DRUNNER=${RUNNER}
                 "-DARGS=--input|${GAME_KEYS}/game_start.keys|--frames|700" -DFIRST=300 -DLAST=700
                 -DCHANNELS=1|3 -P ${CMAKE_CURRENT_SOURCE_DIR}/game_midi.cmake)

# A planned game: wave 1 cleared by frame 1720, "WAVE 2" flying in; still three
# ships and 5,130 points at frame 3000.
game_ram(wave2_reached game_planned.keys 1720 0002:2 "0002: 00 02\n")
game_ram(wave2_playing game_planned.keys 3000 0002:B "0002: 01 02 03 C8 00 00 00 05 01 03 00\n")
# The same planned game on to the bonus wave: wave 4 is one (bonus flag set),
# five flyers are shot before it ends, then wave 5.
game_ram(bonus_wave game_planned.keys 4500 0003:1 "0003: 04\n")
game_ram(bonus_flag game_planned.keys 4500 0014:1 "0014: 01\n")
game_ram(bonus_hits game_planned.keys 4800 0013:3 "0013: 00 01 05\n")
game_ram(after_bonus game_planned.keys 4900 0002:2 "0002: 00 05\n")
# Further on, in wave 9, 20,000 points bring an extra ship: two ships and
# 19,920 points at frame 9320, three ships and 20,050 points at frame 9340.
game_ram(before_extra game_planned.keys 9320 0003:A "0003: 09 02 44 00 00 01 09 09 02 00\n")
game_ram(extra_ship game_planned.keys 9340 0003:A "0003: 09 03 44 00 00 02 00 00 05 00\n")
