#!/usr/bin/env python3
"""Runs every tool that reads files on a table of malformed inputs.

    malformed_inputs.py QUORIX_RUN QUORIX_BALANCE REPLAY_PLANNER SF2_TRIM SOUNDFONT DBG

Each case must end with a status from 1 to 127 and exactly one line on
standard error, with no control character in it and no traceback. Prints one
line a case that fails and the count of clean cases; exits 1 if any failed.
"""

import os
import struct
import subprocess
import sys
import tempfile


def sparse(path, size):
    with open(path, "wb") as f:
        f.truncate(size)
    return path


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


def with_symbol(dbg_text, name, value):
    """The debug file with the value of one symbol replaced."""
    out = []
    for line in dbg_text.split(b"\n"):
        if line.startswith(b"sym\t") and (b',name="%s",' % name) in line:
            fields = [b"val=" + value if f.startswith(b"val=") else f for f in line.split(b",")]
            line = b",".join(fields)
        out.append(line)
    return b"\n".join(out)


def renamed_chunk(sf2, old, new):
    at = sf2.index(old)
    return sf2[:at] + new + sf2[at + 4:]


def cases(run, balance, planner, trim, soundfont, dbg, tmp):
    d = os.path.join(tmp, "a_directory")
    os.mkdir(d)
    big = lambda name, size: sparse(os.path.join(tmp, name), size)
    f = lambda name, data: write(os.path.join(tmp, name), data)
    dbg_text = open(dbg, "rb").read()
    sf2 = open(soundfont, "rb").read()
    py = [sys.executable, trim]
    out = os.path.join(tmp, "out.sf2")
    bal = [balance, "--games", "1", "--jobs", "1", "--frames", "10", "--level", "216", "--dbg"]
    plan = [planner, "--frames", "10", "--dbg"]
    return [
        ("run --input /dev/zero", [run, "--input", "/dev/zero"]),
        ("run --input /dev/urandom", [run, "--input", "/dev/urandom"]),
        ("run --expect /dev/zero", [run, "--expect", "/dev/zero"]),
        ("run --image /dev/zero", [run, "--image", "/dev/zero"]),
        ("run --input a directory", [run, "--input", d]),
        ("run --expect a directory", [run, "--expect", d]),
        ("run --image a directory", [run, "--image", d]),
        ("run --input 17 MB", [run, "--input", big("big.keys", 17 << 20)]),
        ("run --expect 17 MB", [run, "--expect", big("big.expected", 17 << 20)]),
        ("run --image 2 MB", [run, "--image", big("big.nes", 2 << 20)]),
        ("run --image empty", [run, "--image", f("empty.nes", b"")]),
        ("run --input missing", [run, "--input", os.path.join(tmp, "none.keys")]),
        ("run --input NUL in a key", [run, "--input", f("nul.keys", b"1 Ct\0rl\n")]),
        ("run --input escape in a frame", [run, "--input", f("esc.keys", b"\x1b[31m1 Ctrl\n")]),
        ("run --input binary", [run, "--input", f("bin.keys", bytes(range(256)) * 4)]),
        ("run --expect NUL in a line", [run, "--expect", f("nul.expected",
         b"hash frame=1 picture=0 midi=0\0junk\n")]),
        ("run --expect empty", [run, "--expect", f("empty.expected", b"")]),
        ("run --expect binary", [run, "--expect", f("bin.expected", bytes(range(256)) * 4)]),
        ("run --frames control char", [run, "--frames=\x01"]),
        ("run unknown option with escape", [run, "--\x1b[2J"]),
        ("run --input path with newline", [run, "--input", os.path.join(tmp, "a\nb")]),
        ("balance --dbg /dev/zero", bal + ["/dev/zero"]),
        ("balance --dbg a directory", bal + [d]),
        ("balance --dbg 65 MB", bal + [big("big.dbg", 65 << 20)]),
        ("balance --dbg empty", bal + [f("empty.dbg", b"")]),
        ("balance en_state out of RAM", bal + [f("s1.dbg", with_symbol(dbg_text, b"en_state", b"0xFFFFFF"))]),
        ("balance en_x past the end of RAM", bal + [f("s2.dbg", with_symbol(dbg_text, b"en_x", b"0x7F0"))]),
        ("balance bomb_speed out of RAM", bal + [f("s3.dbg", with_symbol(dbg_text, b"bomb_speed", b"0x800"))]),
        ("balance value too large", bal + [f("s4.dbg", with_symbol(dbg_text, b"en_y", b"0x1FFFFFFFFFFFFFFFF"))]),
        ("balance value not a number", bal + [f("s5.dbg", with_symbol(dbg_text, b"en_kind", b"0xZZ\x01"))]),
        ("balance ENEMY_COUNT too large", bal + [f("s6.dbg", with_symbol(dbg_text, b"ENEMY_COUNT", b"0x100"))]),
        ("balance SHIP_Y not a byte", bal + [f("s7.dbg", with_symbol(dbg_text, b"SHIP_Y", b"0x1000"))]),
        ("balance ShipHalfWidth at $FFFF", bal + [f("s8.dbg", with_symbol(dbg_text, b"ShipHalfWidth", b"0xFFFF"))]),
        ("planner --dbg /dev/zero", plan + ["/dev/zero"]),
        ("planner --dbg a directory", plan + [d]),
        ("planner --dbg 65 MB", plan + [os.path.join(tmp, "big.dbg")]),
        ("planner en_state too large", plan + [f("p1.dbg", with_symbol(dbg_text, b"en_state", b"0xFFFFFFFFFFFF"))]),
        ("planner bomb_x out of the address space", plan + [f("p2.dbg", with_symbol(dbg_text, b"bomb_x", b"0x10000"))]),
        ("planner --prefix /dev/zero", plan + [dbg, "--prefix", "/dev/zero"]),
        ("trim output unwritable", py + [soundfont, "/proc/version", "0:80"]),
        ("trim output in a missing folder", py + [soundfont, os.path.join(tmp, "no", "x.sf2"), "0:80"]),
        ("trim output a directory", py + [soundfont, d, "0:80"]),
        ("trim output on a full disk", py + [soundfont, "/dev/full", "0:80"]),
        ("trim chunk id not UTF-8", py + [f("id.sf2", renamed_chunk(sf2, b"pmod", b"\xffmod")), out, "0:80"]),
        ("trim preset 0:\u00b2", py + [soundfont, out, "0:\u00b2"]),
        ("trim preset with a control char", py + [soundfont, out, "0:\x1b8"]),
        ("trim preset out of range", py + [soundfont, out, "99999:0"]),
        ("trim input a directory", py + [d, out, "0:80"]),
        ("trim input /dev/zero", py + ["/dev/zero", out, "0:80"]),
        ("trim input 600 MB", py + [big("big.sf2", 600 << 20), out, "0:80"]),
        ("trim input missing", py + [os.path.join(tmp, "none.sf2"), out, "0:80"]),
        ("trim input empty", py + [f("empty.sf2", b""), out, "0:80"]),
        ("trim input cut short", py + [f("short.sf2", sf2[:len(sf2) // 2]), out, "0:80"]),
        ("trim chunk past its list", py + [f("past.sf2", sf2[:12] + b"LIST" + struct.pack("<I", 1 << 30) + sf2[20:]), out, "0:80"]),
        ("trim path with a control char", py + [os.path.join(tmp, "a\x07b.sf2"), out, "0:80"]),
    ]


def main(argv):
    if len(argv) != 7:
        sys.stderr.write("usage: malformed_inputs.py QUORIX_RUN QUORIX_BALANCE REPLAY_PLANNER "
                         "SF2_TRIM SOUNDFONT DBG\n")
        return 2
    failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        table = cases(*argv[1:], tmp)
        for name, args in table:
            try:
                p = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True,
                                   timeout=60)
                status, err = p.returncode, p.stderr.decode("utf-8", "backslashreplace")
            except subprocess.TimeoutExpired:
                status, err = "timeout", ""
            lines = err.split("\n")
            clean = (isinstance(status, int) and 1 <= status <= 127 and len(lines) == 2 and
                     lines[1] == "" and "Traceback" not in err and
                     not any(ord(c) < 0x20 or ord(c) == 0x7F for c in lines[0]))
            if not clean:
                failed += 1
                shown = err if len(err) < 300 else err[:300] + "..."
                print("NOT CLEAN %s: status %s, stderr %r" % (name, status, shown))
            else:
                print("clean %s: %s" % (name, lines[0]))
        print("malformed inputs: %d of %d clean" % (len(table) - failed, len(table)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
