#!/usr/bin/env python3
"""Writes a SoundFont 2 file holding only the chosen presets of a larger one.

    sf2_trim.py IN.sf2 OUT.sf2 BANK:PROGRAM [BANK:PROGRAM ...]

The kept presets keep every zone, generator and modulator they had; the
instruments and samples they reach are kept and renumbered, everything else is
dropped. Each kept sample is copied with its 46 zero frames of padding, so the
output plays exactly as the input for those presets.
"""

import os
import re
import struct
import sys

# Record sizes of the preset-data sub-chunks.
PHDR, BAG, MOD, GEN, INST, SHDR = 38, 4, 10, 4, 22, 46
GEN_INSTRUMENT = 41
GEN_SAMPLE_ID = 53
SAMPLE_PAD = 46  # zero frames after each sample, as the format asks
ROM_SAMPLE = 0x8000


# The largest soundfont read: FluidR3 GM is 141 MB.
MAX_INPUT = 512 << 20


class Sf2Error(Exception):
    pass


def shown(text):
    """Text for a one-line message: control characters as \\xNN."""
    if isinstance(text, bytes):
        text = text.decode("latin-1")
    return re.sub(r"[\x00-\x1f\x7f]", lambda m: "\\x%02X" % ord(m.group()), text)


def os_message(what, path, error):
    reason = error.strerror or str(error)
    if isinstance(error, IsADirectoryError):
        return "%s is a directory" % shown(path)
    return "cannot %s %s: %s" % (what, shown(path), reason)


def read_input(path):
    """The whole file, refused before reading when it is larger than MAX_INPUT."""
    try:
        with open(path, "rb") as f:
            info = os.fstat(f.fileno())
            if os.path.stat.S_ISDIR(info.st_mode):
                raise Sf2Error("%s is a directory" % shown(path))
            if info.st_size > MAX_INPUT:
                raise Sf2Error("%s is %d bytes, more than %d" % (shown(path), info.st_size,
                                                                  MAX_INPUT))
            # A device or a pipe tells no size.
            data = f.read(MAX_INPUT + 1)
    except OSError as e:
        raise Sf2Error(os_message("read", path, e))
    if len(data) > MAX_INPUT:
        raise Sf2Error("%s is more than %d bytes" % (shown(path), MAX_INPUT))
    return data


def write_output(path, data):
    """Writes the file whole, or removes what was begun of it."""
    new = not os.path.lexists(path)
    try:
        if os.path.isdir(path):
            raise Sf2Error("%s is a directory" % shown(path))
        with open(path, "wb") as f:
            f.write(data)
    except OSError as e:
        if new and os.path.isfile(path):
            try:
                os.remove(path)
            except OSError:
                pass
        raise Sf2Error(os_message("write", path, e))


def chunks(data, start, end):
    """Yields (id, body start, body end) for each chunk in data[start:end]."""
    pos = start
    while pos + 8 <= end:
        cid = data[pos:pos + 4]
        size = struct.unpack_from("<I", data, pos + 4)[0]
        body = pos + 8
        if body + size > end:
            raise Sf2Error("chunk %s runs past its list" % shown(repr(cid)))
        yield cid, body, body + size
        pos = body + size + (size & 1)


def read_sf2(data):
    """The INFO list's raw bytes, the sample frames and the nine pdta tables."""
    if data[0:4] != b"RIFF" or data[8:12] != b"sfbk":
        raise Sf2Error("not a SoundFont 2 file")
    riff_end = min(len(data), 8 + struct.unpack_from("<I", data, 4)[0])
    lists = {}
    for cid, body, end in chunks(data, 12, riff_end):
        if cid == b"LIST":
            lists[data[body:body + 4]] = (body + 4, end)
    for name in (b"INFO", b"sdta", b"pdta"):
        if name not in lists:
            raise Sf2Error("missing %s list" % name.decode())
    info = data[lists[b"INFO"][0]:lists[b"INFO"][1]]
    smpl = None
    for cid, body, end in chunks(data, *lists[b"sdta"]):
        if cid == b"smpl":
            smpl = data[body:end]
    if smpl is None:
        raise Sf2Error("missing smpl chunk")
    pdta = {}
    for cid, body, end in chunks(data, *lists[b"pdta"]):
        pdta[cid.decode("latin-1")] = data[body:end]
    sizes = {"phdr": PHDR, "pbag": BAG, "pmod": MOD, "pgen": GEN,
             "inst": INST, "ibag": BAG, "imod": MOD, "igen": GEN, "shdr": SHDR}
    tables = {}
    for name, size in sizes.items():
        raw = pdta.get(name)
        if raw is None or len(raw) % size or len(raw) < size:
            raise Sf2Error("bad %s chunk" % name)
        tables[name] = [raw[i:i + size] for i in range(0, len(raw), size)]
    return info, smpl, tables


def preset_key(record):
    program, bank = struct.unpack_from("<HH", record, 20)
    return bank, program


def index_field(record, offset):
    return struct.unpack_from("<H", record, offset)[0]


def with_index(record, offset, value):
    return record[:offset] + struct.pack("<H", value) + record[offset + 2:]


def zone_range(headers, bags, i, header_bag_offset):
    """Bag indices of header i, and for each bag its generator and modulator ranges."""
    first = index_field(headers[i], header_bag_offset)
    last = index_field(headers[i + 1], header_bag_offset)
    if not first <= last < len(bags):
        raise Sf2Error("bad bag index")
    return range(first, last)


def bag_lists(bags, b, gens_len, mods_len):
    gen0, mod0 = struct.unpack_from("<HH", bags[b])
    gen1, mod1 = struct.unpack_from("<HH", bags[b + 1])
    if not (gen0 <= gen1 <= gens_len and mod0 <= mod1 <= mods_len):
        raise Sf2Error("bad generator or modulator index")
    return range(gen0, gen1), range(mod0, mod1)


def copy_zones(headers, bags, gens, mods, chosen, header_bag_offset, renumber):
    """New header, bag, generator and modulator tables for the chosen headers,
    with renumber(oper, amount) giving each generator's new amount."""
    new_headers, new_bags, new_gens, new_mods = [], [], [], []
    for i in chosen:
        new_headers.append(with_index(headers[i], header_bag_offset, len(new_bags)))
        for b in zone_range(headers, bags, i, header_bag_offset):
            gen_range, mod_range = bag_lists(bags, b, len(gens), len(mods))
            new_bags.append(struct.pack("<HH", len(new_gens), len(new_mods)))
            for g in gen_range:
                oper, amount = struct.unpack_from("<HH", gens[g])
                new_gens.append(struct.pack("<HH", oper, renumber(oper, amount)))
            new_mods.extend(mods[m] for m in mod_range)
    terminal = headers[-1]
    new_headers.append(with_index(terminal, header_bag_offset, len(new_bags)))
    new_bags.append(struct.pack("<HH", len(new_gens), len(new_mods)))
    new_gens.append(bytes(GEN))
    new_mods.append(bytes(MOD))
    return new_headers, new_bags, new_gens, new_mods


def referenced(headers, bags, gens, header_bag_offset, chosen, oper_wanted, limit):
    found = set()
    for i in chosen:
        for b in zone_range(headers, bags, i, header_bag_offset):
            gen_range, _ = bag_lists(bags, b, len(gens), 1 << 30)
            for g in gen_range:
                oper, amount = struct.unpack_from("<HH", gens[g])
                if oper == oper_wanted:
                    if amount >= limit:
                        raise Sf2Error("generator %d points past its table" % oper)
                    found.add(amount)
    return found


def trim(data, wanted):
    info, smpl, t = read_sf2(data)
    presets = [i for i in range(len(t["phdr"]) - 1) if preset_key(t["phdr"][i]) in wanted]
    missing = set(wanted) - {preset_key(t["phdr"][i]) for i in presets}
    if missing:
        raise Sf2Error("presets not in the soundfont: " +
                       ", ".join("%d:%d" % k for k in sorted(missing)))

    n_inst = len(t["inst"]) - 1
    n_samples = len(t["shdr"]) - 1
    instruments = sorted(referenced(t["phdr"], t["pbag"], t["pgen"], 24, presets,
                                    GEN_INSTRUMENT, n_inst))
    samples = referenced(t["inst"], t["ibag"], t["igen"], 20, instruments,
                         GEN_SAMPLE_ID, n_samples)
    # A stereo sample's partner plays with it.
    for s in list(samples):
        link, kind = struct.unpack_from("<HH", t["shdr"][s], 42)
        if kind & 0x0F not in (1, 0) and link < n_samples:
            samples.add(link)
    samples = sorted(samples)
    inst_map = {old: new for new, old in enumerate(instruments)}
    sample_map = {old: new for new, old in enumerate(samples)}

    new_smpl = bytearray()
    new_shdr = []
    for s in samples:
        rec = t["shdr"][s]
        start, end, loop_start, loop_end = struct.unpack_from("<IIII", rec, 20)
        link, kind = struct.unpack_from("<HH", rec, 42)
        if kind & ROM_SAMPLE:
            raise Sf2Error("ROM samples cannot be copied")
        if not start <= end <= len(smpl) // 2:
            raise Sf2Error("sample %d lies outside the sample data" % s)
        base = len(new_smpl) // 2
        new_smpl += smpl[2 * start:2 * end]
        new_smpl += bytes(2 * SAMPLE_PAD)
        new_link = sample_map.get(link, 0)
        new_shdr.append(rec[:20] + struct.pack(
            "<IIII", base, base + end - start,
            base + loop_start - start, base + loop_end - start) +
            rec[36:42] + struct.pack("<HH", new_link, kind))
    new_shdr.append(t["shdr"][-1][:20] + bytes(SHDR - 20))

    phdr, pbag, pgen, pmod = copy_zones(
        t["phdr"], t["pbag"], t["pgen"], t["pmod"], presets, 24,
        lambda oper, amount: inst_map[amount] if oper == GEN_INSTRUMENT else amount)
    inst, ibag, igen, imod = copy_zones(
        t["inst"], t["ibag"], t["igen"], t["imod"], instruments, 20,
        lambda oper, amount: sample_map[amount] if oper == GEN_SAMPLE_ID else amount)

    def chunk(cid, body):
        body = bytes(body)
        return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) & 1 else b"")

    def riff_list(kind, body):
        return chunk(b"LIST", kind + body)

    pdta = b"".join(chunk(name.encode(), b"".join(records)) for name, records in (
        ("phdr", phdr), ("pbag", pbag), ("pmod", pmod), ("pgen", pgen),
        ("inst", inst), ("ibag", ibag), ("imod", imod), ("igen", igen),
        ("shdr", new_shdr)))
    body = (b"sfbk" + riff_list(b"INFO", info) + riff_list(b"sdta", chunk(b"smpl", new_smpl)) +
            riff_list(b"pdta", pdta))
    return chunk(b"RIFF", body)


def parse_wanted(args):
    wanted = set()
    for arg in args:
        match = re.fullmatch(r"([0-9]{1,5}):([0-9]{1,3})", arg, re.ASCII)
        if not match or int(match[1]) > 0xFFFF or int(match[2]) > 127:
            raise Sf2Error("expected BANK:PROGRAM (bank 0-65535, program 0-127), got '%s'" %
                           shown(arg))
        wanted.add((int(match[1]), int(match[2])))
    return wanted


def main(argv):
    if len(argv) < 4:
        sys.stderr.write("usage: sf2_trim.py IN.sf2 OUT.sf2 BANK:PROGRAM [BANK:PROGRAM ...]\n")
        return 2
    try:
        wanted = parse_wanted(argv[3:])
        out = trim(read_input(argv[1]), wanted)
        write_output(argv[2], out)
    except Sf2Error as e:
        sys.stderr.write("sf2_trim: %s\n" % e)
        return 1
    except (struct.error, IndexError, KeyError, ValueError, MemoryError) as e:
        # A table whose indices or sizes do not hold together.
        sys.stderr.write("sf2_trim: %s: malformed soundfont (%s)\n" %
                         (shown(argv[1]), shown(str(e))))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
