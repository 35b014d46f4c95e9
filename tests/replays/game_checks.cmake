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
game_ram(fire_scores game_start.keys 700 0007:6 "0007: 00 00 00 03 05 00\n")
# Left alone: the first ship is lost, then all; GAME OVER (frame 10700); the
# record page (phase 4, 10900); the title again (11200).
game_ram(hit_loses_life game_over.keys 2200 0004:1 "0004: 02\n")
game_ram(game_over game_over.keys 10700 0000:5 "0000: 01 00 03 01 00\n")
game_ram(record_page game_over.keys 10900 0000:3 "0000: 01 00 04\n")
game_ram(over_to_title game_over.keys 11200 0000:2 "0000: 00 00\n")
# F2 during play (50 points by then): score 0, three ships, wave 1 again.
game_ram(restart_before game_restart.keys 499 0007:6 "0007: 00 00 00 00 05 00\n")
game_ram(restart_fresh game_restart.keys 520 0003:A "0003: 01 03 78 00 00 00 00 00 00 00\n")
# Enemies dive at the ship.
game_ram(dive_attack game_over.keys 600 0016:1 "0016: 0[1-9]\n")
# Ten seconds of title, six of the high-score table, then the demo flies
# (mode 1, demo 1) for twenty seconds, then the title is back.
game_ram(attract_table "" 700 0000:2 "0000: 00 00\n")
game_ram(attract_demo "" 900 0000:2 "0000: 01 01\n")
game_ram(attract_ends "" 2050 0000:2 "0000: 00 00\n")

# F2 held: one new game, whose fly-in runs on into play (phase 1, wave 1);
# released and pressed again: a new game (phase 0, ship centred); pressed
# within a second of that: ignored, the ship goes on moving right.
game_ram(start_held_one_game game_start_held.keys 459 0002:2 "0002: 01 01\n")
game_ram(start_again game_start_held.keys 502 0002:4 "0002: 00 01 03 78\n")
game_ram(start_locked game_start_held.keys 560 0005:1 "0005: E4\n")

# Sound: the title theme starts notes on pulse 1, pulse 2 and the triangle;
# play brings the noise channel (explosions).
add_test(NAME game.title_theme_midi
         COMMAND ${CMAKE_COMMAND} -DRUNNER=${RUNNER} "-DARGS=--frames|400" -DFIRST=1 -DLAST=400
                 -DCHANNELS=0|1|2 -P ${CMAKE_CURRENT_SOURCE_DIR}/game_midi.cmake)
add_test(NAME game.play_noise_midi
         COMMAND ${CMAKE_COMMAND} -DRUNNER=${RUNNER}
                 "-DARGS=--input|${GAME_KEYS}/game_start.keys|--frames|700" -DFIRST=300 -DLAST=700
                 -DCHANNELS=1|3 -P ${CMAKE_CURRENT_SOURCE_DIR}/game_midi.cmake)

# A planned game (game_planned.keys): wave 2 in play by frame 1030, three ships.
game_ram(wave2_reached game_planned.keys 1030 0002:3 "0002: 01 02 03\n")
# The bonus wave 4 is over: all 40 of its flyers shot (the perfect's 30,000:
# 11,620 -> 41,620, past 20,000: four ships); its result lines stay while
# the next wave waits (phase 2).
game_ram(bonus_result game_planned.keys 3458 0002:3 "0002: 02 04 04\n")
game_ram(bonus_hits game_planned.keys 3458 0007:F "0007: 00 04 01 06 02 00 00 04 01 06 02 00 00 01 28\n")
# The bonus wave 8 flies in, its flyers in groups (five in play at frame
# 6091); at its end all 40 are hit again (frame 6947).
game_ram(bonus_wave8 game_planned.keys 6091 0013:2 "0013: 05 01\n")
game_ram(bonus_wave8_result game_planned.keys 6947 0013:3 "0013: 00 01 28\n")
# In wave 9, 90,000 points bring an extra ship (20,000 and then every
# 70,000): four ships and 89,900 points at frame 7625, five ships and 90,060
# points at frame 7626.
game_ram(before_extra game_planned.keys 7625 0003:A "0003: 09 04 8E 00 00 08 09 09 00 00\n")
game_ram(extra_ship game_planned.keys 7626 0003:A "0003: 09 05 8C 00 00 09 00 00 06 00\n")
# The prism wing (game_wing.keys): seven hits in a row and no wing ($3C wing,
# $3D the run); the eighth scores 80 and the run's 1,000 (910 -> 1,990)
# and the wing joins; a bomb shatters it, and the ship flies on in wave 2
# with its three ships. The demo's pilot wins it too.
game_ram(wing_run game_wing.keys 429 003C:2 "003C: 00 07\n")
game_ram(wing_run_scores game_wing.keys 430 0007:6 "0007: 00 00 01 09 09 00\n")
game_ram(wing_joins game_wing.keys 430 003C:2 "003C: 01 00\n")
game_ram(wing_still game_wing.keys 1278 003C:1 "003C: 01\n")
game_ram(wing_lost game_wing.keys 1279 003C:1 "003C: 00\n")
game_ram(wing_lost_no_life game_wing.keys 1600 0003:4 "0003: 02 03 78 00\n")
game_ram(demo_wing "" 1500 0000:2 "0000: 01 01\n")
game_ram(demo_wing_flies "" 1500 003C:1 "003C: 01\n")

# The splitters (game_twist.keys). Wave 3: its one splitter breaks into two
# shards (14 enemies left, the shards counted); one is shot, 100 points
# (7,450 -> 7,550), then, after a 50, the other: 100 and the pair's 500
# (7,600 -> 8,200).
game_ram(twist_split game_twist.keys 1635 0013:1 "0013: 0E\n")
game_ram(twist_before_shard game_twist.keys 1662 0007:6 "0007: 00 00 07 04 05 00\n")
game_ram(twist_first_shard game_twist.keys 1663 0007:6 "0007: 00 00 07 05 05 00\n")
game_ram(twist_pair game_twist.keys 1678 0007:6 "0007: 00 00 08 02 00 00\n")
# The bonus wave 4 after it: 35 of its 40 flyers shot, the result shown.
game_ram(twist_bonus_result game_twist.keys 2960 0013:3 "0013: 00 01 23\n")
# The last ship is lost with 31,780 points, a new high score: after the
# record page the initials entry (mode 2); then the title with the new high
# score.
game_ram(hiscore_entry game_twist.keys 7420 0000:13 "0000: 02 00 04 07 00 78 03 00 03 01 07 08 00 00 03 01\n0010: 07 08 00\n")
game_ram(hiscore_title game_twist.keys 7500 0000:13 "0000: 00 00 04 07 00 78 03 00 03 01 07 08 00 00 03 01\n0010: 07 08 00\n")

# F2 during the GAME OVER banner with 1,220 points (fifth place): the
# initials entry, not a new game; one letter taken (B) and F2 there: the
# initials as they stand, and a new game at once; after that game the title's
# high score is the table's best (the table, BAA 001220 fifth, is hashed in
# game_over_f2.expected).
game_ram(over_f2_score game_over_f2.keys 2910 0000:D "0000: 01 00 03 01 00 78 03 00 00 01 02 02 00\n")
game_ram(over_f2_entry game_over_f2.keys 2925 0000:3 "0000: 02 00 03\n")
game_ram(entry_f2_new_game game_over_f2.keys 3125 0000:13
         "0000: 01 00 00 01 03 78 00 00 00 00 00 00 00 00 01 00\n0010: 00 00 00\n")
game_ram(entry_f2_title game_over_f2.keys 7600 0000:13
         "0000: 00 00 04 01 00 .. .. 00 00 00 00 00 00 00 01 00\n0010: 00 00 00\n")

# The fairness rules over a long planned game (waves 1-20, five bonus waves):
# every bomb, angled ones (from wave 13) too, falls at least 23 frames before
# it can reach the ship and starts above the wave's bomb floor; no bomb leaps
# sideways; a shard never destroys the ship while it cannot
# be shot (splits close above the ship included); no enemy leaves at one side
# and comes back at the other; no two popups overlap; nothing is drawn over a
# banner.
add_test(NAME game.fair_rules
         COMMAND $<TARGET_FILE:replay-planner> --frames 20000 --seed 8 --rules 1
                 --prefix ${PROJECT_SOURCE_DIR}/tests/fixtures/planner_start.keys)
set_tests_properties(game.fair_rules PROPERTIES PASS_REGULAR_EXPRESSION
    "rules: wave=[12][0-9] deaths=[0-9]+ bombs=[1-9][0-9]* aimed=[1-9][0-9]* early=0 below_floor=0 bomb_jumps=0 splits=[1-9][0-9]* close_splits=[1-9][0-9]* shard_safe_kills=0 bonus_frames=[1-9][0-9]* wraps=0 popup_frames=[1-9][0-9]* popup_overlaps=0 popup_covers=0 wing_frames=[1-9][0-9]* wings=[1-9][0-9]* wings_lost=[0-9]+ wing_safe_kills=0 banner_frames=[1-9][0-9]* banner_covers=0 banner_missing=0 banner_left=0")

# The banners in a game that is let go at frame 15000 and ends (GET READY
# after each lost ship, GAME OVER), as well as WAVE n, BONUS WAVE and the
# bonus results before: each line is in the name tables on screen while its
# time runs, no sprite is ever drawn over it, and it is gone when its time
# is up.
add_test(NAME game.banner_rules
         COMMAND $<TARGET_FILE:replay-planner> --frames 20000 --seed 8 --rules 1 --stop 15000
                 --prefix ${PROJECT_SOURCE_DIR}/tests/fixtures/planner_start.keys)
set_tests_properties(game.banner_rules PROPERTIES PASS_REGULAR_EXPRESSION
    "deaths=[3-9] .* banner_frames=[1-9][0-9]* banner_covers=0 banner_missing=0 banner_left=0")
