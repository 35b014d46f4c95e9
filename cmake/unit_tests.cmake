# What the unit suite needs beside its sources, on Linux and in the Windows
# cross build alike: where the repository is (the tests read the fuzz corpus)
# and the sprite renderer once more, without SSE2 and under another name, so
# that a test holds its plain path to what the SSE2 path draws.
function(quorix_unit_suite_extras target)
    target_compile_definitions(${target} PRIVATE QUORIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_library(quorix_sprites_plain OBJECT ${PROJECT_SOURCE_DIR}/hardware/sprites.cpp)
    target_link_libraries(quorix_sprites_plain PRIVATE quorix_hardware_headers
                          quorix_declares_headers)
    target_compile_options(quorix_sprites_plain PRIVATE -U__SSE2__)
    target_compile_definitions(quorix_sprites_plain PRIVATE Ppu_DrawSprites=Ppu_DrawSpritesPlain)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:quorix_sprites_plain>)
endfunction()
