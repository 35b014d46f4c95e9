#!/usr/bin/env python3
"""Writes the fuzz seeds that are not plain copies of a cartridge:

  sound_exerciser   a small program that, at every frame's NMI, writes the next
                    run of (register, value) pairs from a table to $4000-$4017:
                    the channels enabled, notes started on all four, lengths
                    running out, a channel disabled, a period too short, a
                    sprite copy; then the table starts again
  built_in_game_32k the built-in game as an iNES file maps it (a whole 32 KB
                    program image), with keys that start a game and fire

and the parser fuzzer's seeds in tests/fuzz/parse_corpus: a key script, the
cartridge in both layouts and as a 16 KB iNES file, recorded hashes, and the
symbols of the game's debug file that quorix-balance reads.

  python3 tests/fuzz/make_seeds.py BUILD_DIR
"""
import os
import sys

PROGRAM = 16896  # the game's own layout: program bytes at $BE00-$FFFF
PATTERN = 8192
BASE = 0x10000 - PROGRAM


def sound_exerciser():
    image = bytearray([0xFF] * PROGRAM)

    def put(address, code):
        image[address - BASE:address - BASE + len(code)] = bytes(code)

    # reset: table pointer in $02-$03, rendering and the NMI on, then wait
    put(0xC000, [0x78, 0xD8, 0xA2, 0xFF, 0x9A,      # sei cld ldx #$ff txs
                 0xA9, 0x00, 0x85, 0x02,            # lda #<table sta $02
                 0xA9, 0xD0, 0x85, 0x03,            # lda #>table sta $03
                 0xA9, 0x1E, 0x8D, 0x01, 0x20,      # lda #$1e sta $2001
                 0xA9, 0x80, 0x8D, 0x00, 0x20,      # lda #$80 sta $2000
                 0x4C, 0x17, 0xC0])                 # wait: jmp wait
    # nmi: pairs up to $FE (the frame's end) or $FF (the table's end)
    put(0xC100, [0xA0, 0x00,                        # ldy #0
                 0xB1, 0x02,                        # next: lda ($02),y
                 0xC9, 0xFE, 0xF0, 0x0C,            # cmp #$fe beq frame
                 0xB0, 0x18,                        # bcs restart
                 0xAA, 0xC8, 0xB1, 0x02,            # tax iny lda ($02),y
                 0x9D, 0x00, 0x40, 0xC8,            # sta $4000,x iny
                 0xD0, 0xEE,                        # bne next
                 0xC8, 0x98, 0x18, 0x65, 0x02,      # frame: iny tya clc adc $02
                 0x85, 0x02, 0xA5, 0x03, 0x69, 0x00,  # sta $02 lda $03 adc #0
                 0x85, 0x03, 0x40,                  # sta $03 rti
                 0xA9, 0x00, 0x85, 0x02,            # restart: lda #<table sta $02
                 0xA9, 0xD0, 0x85, 0x03, 0x40])     # lda #>table sta $03 rti
    frames = [
        [(0x15, 0x0F),                               # all four channels on
         (0x00, 0xBF), (0x02, 0xFD), (0x03, 0x08),   # pulse 1: long note
         (0x04, 0x8A), (0x06, 0x7F), (0x07, 0x09),   # pulse 2
         (0x08, 0xFF), (0x0A, 0x40), (0x0B, 0x10),   # triangle
         (0x0C, 0x1F), (0x0E, 0x05), (0x0F, 0x08)],  # noise
        [], [], [], [],
        [(0x02, 0xA0), (0x03, 0x00)],                # pulse 1: a 5-frame note
        [], [], [], [], [], [], [],
        [(0x15, 0x0D)],                              # pulse 2 off
        [], [],
        [(0x06, 0x01), (0x07, 0x00)],                # period too short
        [(0x15, 0x0F), (0x14, 0x02)],                # back on; a sprite copy
        [(0x0A, 0x00), (0x0B, 0x00)],                # triangle silent
        [(0x00, 0x30), (0x03, 0x18)],                # pulse 1 softer
        [], [], [], [], [], [], [], [], [], [],
        [(0x15, 0x00)],                              # all off
        [], [], [],
    ]
    table = []
    for writes in frames:
        for register, value in writes:
            table += [register, value]
        table.append(0xFE)
    table.append(0xFF)
    put(0xD000, table)
    put(0xFFFA, [0x00, 0xC1, 0x00, 0xC0, 0x00, 0xC1])
    pattern = bytes((i * 37 + (i >> 4)) & 0xFF for i in range(PATTERN))
    return bytes(image) + pattern + bytes([0x06]) + bytes(8)


def built_in_game_32k(nes):
    data = open(nes, 'rb').read()
    assert data[:4] == b'NES\x1a' and data[4] == 2 and len(data) == 16 + 32768 + PATTERN
    keys = [0] * 8 + [1] * 4 + [0] * 30 + [8, 0, 4, 4, 8, 0, 2, 2, 8, 0] * 5
    return data[16:] + bytes([0x07]) + bytes(keys)


BALANCE_SYMBOLS = {
    'en_state', 'en_kind', 'en_x', 'en_y', 'bomb_x', 'bomb_y', 'shot_x', 'shot_y',
    'ENEMY_COUNT', 'BOMB_COUNT', 'bomb_speed', 'SHOT_COUNT', 'EN_DIVE', 'PH_PLAY',
    'ShipHalfWidth'}


def parse_seeds(build, here):
    nes = open(build + '/quorix.nes', 'rb').read()
    keys = open(here + '/../replays/game_start.keys', 'rb').read()
    expected = open(here + '/../replays/game_start.expected', 'rb').read()
    dbg = b''
    for line in open(build + '/game/game.dbg', 'rb'):
        if line.startswith(b'sym\t') and any(
                b',name="%s",' % name.encode() in line for name in BALANCE_SYMBOLS):
            dbg += line
    small_ines = bytes([0x4E, 0x45, 0x53, 0x1A, 1, 1]) + bytes(10) + nes[16 + 16384:]
    return {
        'keys': b'\x00' + keys,
        'image_own': b'\x01' + nes[16 + 32768 - PROGRAM:16 + 32768] + nes[16 + 32768:],
        'image_ines': b'\x01' + nes,
        'image_ines_16k': b'\x01' + small_ines,
        'expected': b'\x02' + expected,
        'debug_file': b'\x03' + dbg,
    }


def main():
    build = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    corpus = here + '/corpus'
    open(corpus + '/sound_exerciser', 'wb').write(sound_exerciser())
    open(corpus + '/built_in_game_32k', 'wb').write(built_in_game_32k(build + '/quorix.nes'))
    os.makedirs(here + '/parse_corpus', exist_ok=True)
    for name, data in parse_seeds(build, here).items():
        open(here + '/parse_corpus/' + name, 'wb').write(data)


main()
