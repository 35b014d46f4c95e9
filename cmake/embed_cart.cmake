# Turns the assembled program image and the pattern image into C++ arrays.
# cmake -DPRG=prg.bin -DCHR=chr.bin -DOUT=cart_image.cpp -P embed_cart.cmake
function(check_size path expected what)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "cartridge: the ${what} image ${path} was not built")
    endif()
    file(SIZE "${path}" size)
    if(size GREATER expected)
        message(FATAL_ERROR "cartridge: the ${what} image is ${size} bytes, over its ${expected}-byte limit")
    elseif(NOT size EQUAL expected)
        message(FATAL_ERROR "cartridge: the ${what} image is ${size} bytes, expected exactly ${expected}")
    endif()
endfunction()

function(hex_array path out_var)
    file(READ "${path}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # 16 bytes a line
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
    set(${out_var} "${bytes}" PARENT_SCOPE)
endfunction()

check_size("${PRG}" 16896 "program")
check_size("${CHR}" 8192 "pattern")
hex_array("${PRG}" prg_bytes)
hex_array("${CHR}" chr_bytes)
file(WRITE "${OUT}.tmp"
"// Generated from the game's 6502 sources and art; do not edit.
#include \"gamedata/game_dat.h\"

const uint8_t BuiltInProgram[GameProgramSize] = {
    ${prg_bytes}
};

const uint8_t BuiltInPattern[GamePatternSize] = {
    ${chr_bytes}
};
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
