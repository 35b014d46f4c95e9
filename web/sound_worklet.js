// The page's General MIDI synthesiser: a SoundFont 2 sample player running on
// the audio thread. It plays what the game's instruments use: looped or
// one-shot samples, tuning, the volume envelope, attenuation, pan and the
// low-pass filter, with the standard velocity, volume and expression curves.
// The chorus is a plain one after the desktop synthesiser's defaults; modulation
// envelopes, LFOs and reverb are not played.

const GenCount = 61;
const G = {
    StartOffset: 0, EndOffset: 1, StartLoopOffset: 2, EndLoopOffset: 3, StartCoarse: 4,
    FilterFc: 8, FilterQ: 9, EndCoarse: 12, ChorusSend: 15, Pan: 17,
    VolDelay: 33, VolAttack: 34, VolHold: 35, VolDecay: 36, VolSustain: 37, VolRelease: 38,
    KeyToVolHold: 39, KeyToVolDecay: 40, Instrument: 41, KeyRange: 43, VelRange: 44,
    StartLoopCoarse: 45, Keynum: 46, Velocity: 47, Attenuation: 48, EndLoopCoarse: 50,
    CoarseTune: 51, FineTune: 52, SampleId: 53, SampleModes: 54, ScaleTuning: 56,
    ExclusiveClass: 57, RootKey: 58,
};
// Generators that only an instrument zone may set: sample addresses, modes,
// fixed key and velocity, root key, exclusive class.
const InstrumentOnly = new Set([0, 1, 2, 3, 4, 12, 45, 46, 47, 50, 54, 57, 58]);

const Defaults = new Int16Array(GenCount);
for (const g of [G.VolDelay, G.VolAttack, G.VolHold, G.VolDecay, G.VolRelease, 25, 26, 27, 28, 30, 21, 23])
    Defaults[g] = -12000;
Defaults[G.FilterFc] = 13500;
Defaults[G.ScaleTuning] = 100;
Defaults[G.RootKey] = -1;
Defaults[G.Keynum] = -1;
Defaults[G.Velocity] = -1;

const MaxVoices = 32;
const Gain = 0.2;             // the output gain of a desktop General MIDI synthesiser
const PeakAttenuation = 960;  // centibels: the end of every curve and envelope
const SilenceFadeSeconds = 0.005;

// Three delay lines swept by slow sines a third of a turn apart, alternately
// to the left and the right. The gain puts the chorus of a fully sent note at
// the level the desktop's synthesiser gives it.
const ChorusLines = 3;
const ChorusRateHz = 0.3;
const ChorusDepthSeconds = 0.008;
const ChorusGain = 3.6;
const ChorusBufferFrames = 4096;  // a power of two above the longest delay

class Chorus {
    constructor() {
        this.buffer = new Float32Array(ChorusBufferFrames);
        this.write = 0;
        this.phase = 0;
        this.send = new Float32Array(128);
        this.quietFrames = ChorusBufferFrames;
    }

    // Adds the chorus of this block's send to left and right, and clears the send.
    render(left, right) {
        const n = left.length;
        let any = false;
        for (let i = 0; i < n; i++) if (this.send[i] !== 0) { any = true; break; }
        this.quietFrames = any ? 0 : this.quietFrames + n;
        if (this.quietFrames >= ChorusBufferFrames) return;
        const depth = ChorusDepthSeconds * sampleRate / 2;
        const centre = depth + 2;
        const step = 2 * Math.PI * ChorusRateHz / sampleRate;
        const mask = ChorusBufferFrames - 1;
        for (let i = 0; i < n; i++) {
            this.buffer[this.write] = this.send[i];
            this.send[i] = 0;
            let l = 0, r = 0;
            for (let j = 0; j < ChorusLines; j++) {
                const delay = centre + depth * Math.sin(this.phase + j * 2 * Math.PI / ChorusLines);
                const at = this.write - delay + ChorusBufferFrames;
                const k = at | 0, frac = at - k;
                const a = this.buffer[k & mask], b = this.buffer[(k + 1) & mask];
                const y = a + (b - a) * frac;
                if (j & 1) r += y; else l += y;
            }
            left[i] += l * ChorusGain;
            right[i] += r * ChorusGain;
            this.write = (this.write + 1) & mask;
            this.phase += step;
            if (this.phase > 2 * Math.PI) this.phase -= 2 * Math.PI;
        }
    }
}

function timecents(tc) {
    return tc <= -32768 ? 0 : Math.pow(2, tc / 1200);
}

// Centibels of attenuation for a 0..127 controller on the concave curve that
// velocity, volume and expression follow.
function concaveAttenuation(value) {
    if (value <= 0) return PeakAttenuation;
    return Math.min(PeakAttenuation, -400 * Math.log10(value / 127));
}

function readChunks(view, start, end) {
    const out = [];
    let pos = start;
    while (pos + 8 <= end) {
        const id = String.fromCharCode(view.getUint8(pos), view.getUint8(pos + 1),
                                       view.getUint8(pos + 2), view.getUint8(pos + 3));
        const size = view.getUint32(pos + 4, true);
        if (pos + 8 + size > end) throw new Error('chunk ' + id + ' runs past its list');
        out.push({id, start: pos + 8, end: pos + 8 + size});
        pos += 8 + size + (size & 1);
    }
    return out;
}

function listType(view, chunk) {
    let s = '';
    for (let i = 0; i < 4; i++) s += String.fromCharCode(view.getUint8(chunk.start + i));
    return s;
}

// Presets by bank * 128 + program, each a list of { keyLo, keyHi, velLo, velHi,
// gens (additive), zones: instrument zones { keyLo, keyHi, velLo, velHi, gens,
// hasVelocityFilterMod, sample } }; samples as one Float32Array.
function parseSoundfont(buffer) {
    const view = new DataView(buffer);
    if (buffer.byteLength < 12 || listType(view, {start: 0}) !== 'RIFF' || listType(view, {start: 8}) !== 'sfbk')
        throw new Error('not a SoundFont 2 file');
    const lists = {};
    for (const c of readChunks(view, 12, Math.min(buffer.byteLength, 8 + view.getUint32(4, true))))
        if (c.id === 'LIST') lists[listType(view, c)] = {start: c.start + 4, end: c.end};
    if (!lists.sdta || !lists.pdta) throw new Error('missing sample or preset data');
    const smplChunk = readChunks(view, lists.sdta.start, lists.sdta.end).find(c => c.id === 'smpl');
    if (!smplChunk) throw new Error('missing sample data');
    const frames = (smplChunk.end - smplChunk.start) >> 1;
    const data = new Float32Array(frames);
    for (let i = 0; i < frames; i++) data[i] = view.getInt16(smplChunk.start + 2 * i, true) / 32768;

    const pdta = {};
    for (const c of readChunks(view, lists.pdta.start, lists.pdta.end)) pdta[c.id] = c;
    const table = (id, size) => {
        const c = pdta[id];
        if (!c || (c.end - c.start) % size || c.end - c.start < size) throw new Error('bad ' + id);
        return {start: c.start, count: (c.end - c.start) / size, size};
    };
    const phdr = table('phdr', 38), pbag = table('pbag', 4), pgen = table('pgen', 4);
    const pmod = table('pmod', 10), inst = table('inst', 22), ibag = table('ibag', 4);
    const igen = table('igen', 4), imod = table('imod', 10), shdr = table('shdr', 46);
    const u16 = (t, i, off) => view.getUint16(t.start + i * t.size + off, true);
    const u32 = (t, i, off) => view.getUint32(t.start + i * t.size + off, true);

    const samples = [];
    for (let i = 0; i + 1 < shdr.count; i++) {
        samples.push({
            start: u32(shdr, i, 20), end: u32(shdr, i, 24),
            loopStart: u32(shdr, i, 28), loopEnd: u32(shdr, i, 32),
            rate: u32(shdr, i, 36), pitch: view.getUint8(shdr.start + i * 46 + 40),
            correction: view.getInt8(shdr.start + i * 46 + 41),
        });
    }

    // Zones of header i: list of { gens: Map oper -> amount, mods: [{src, dest, amount}] }.
    function zonesOf(hdr, bagOff, bag, gen, mod, i) {
        const zones = [];
        const first = u16(hdr, i, bagOff), last = u16(hdr, i + 1, bagOff);
        for (let b = first; b < last && b + 1 < bag.count; b++) {
            const gens = new Map(), mods = [];
            for (let g = u16(bag, b, 0); g < u16(bag, b + 1, 0) && g < gen.count; g++)
                gens.set(u16(gen, g, 0), view.getInt16(gen.start + g * 4 + 2, true));
            for (let m = u16(bag, b, 2); m < u16(bag, b + 1, 2) && m < mod.count; m++)
                mods.push({src: u16(mod, m, 0), dest: u16(mod, m, 2),
                           amount: view.getInt16(mod.start + m * 10 + 4, true)});
            zones.push({gens, mods});
        }
        return zones;
    }
    const range = (gens, oper) => {
        const v = gens.has(oper) ? gens.get(oper) & 0xffff : 0x7f00;
        return [v & 0xff, v >> 8];
    };

    const instruments = [];
    for (let i = 0; i + 1 < inst.count; i++) {
        const zones = zonesOf(inst, 20, ibag, igen, imod, i);
        const global = zones.length && !zones[0].gens.has(G.SampleId) ? zones.shift() : null;
        const out = [];
        for (const z of zones) {
            const sample = samples[z.gens.get(G.SampleId)];
            if (!sample) continue;
            const gens = Int16Array.from(Defaults);
            for (const src of [global, z])
                if (src) for (const [oper, amount] of src.gens) if (oper < GenCount) gens[oper] = amount;
            const [keyLo, keyHi] = range(z.gens.has(G.KeyRange) ? z.gens : global?.gens ?? z.gens, G.KeyRange);
            const [velLo, velHi] = range(z.gens.has(G.VelRange) ? z.gens : global?.gens ?? z.gens, G.VelRange);
            // A zone's own velocity-to-filter modulator replaces the standard one.
            const velocityFilterMod = [...(global?.mods ?? []), ...z.mods]
                .find(m => (m.src & 0xff) === 2 && m.dest === G.FilterFc);
            out.push({keyLo, keyHi, velLo, velHi, gens, sample,
                      velocityFilterAmount: velocityFilterMod ? velocityFilterMod.amount : null});
        }
        instruments.push(out);
    }

    const presets = new Map();
    for (let i = 0; i + 1 < phdr.count; i++) {
        const program = u16(phdr, i, 20), bank = u16(phdr, i, 22);
        const zones = zonesOf(phdr, 24, pbag, pgen, pmod, i);
        const global = zones.length && !zones[0].gens.has(G.Instrument) ? zones.shift() : null;
        const out = [];
        for (const z of zones) {
            const instrument = instruments[z.gens.get(G.Instrument)];
            if (!instrument) continue;
            const gens = new Int16Array(GenCount);
            for (const src of [global, z])
                if (src) for (const [oper, amount] of src.gens)
                    if (oper < GenCount && !InstrumentOnly.has(oper)) gens[oper] = amount;
            const [keyLo, keyHi] = range(z.gens.has(G.KeyRange) ? z.gens : global?.gens ?? z.gens, G.KeyRange);
            const [velLo, velHi] = range(z.gens.has(G.VelRange) ? z.gens : global?.gens ?? z.gens, G.VelRange);
            out.push({keyLo, keyHi, velLo, velHi, gens, instrument});
        }
        if (!presets.has(bank * 128 + program)) presets.set(bank * 128 + program, out);
    }
    return {presets, data};
}

class Channel {
    constructor(index) {
        this.bank = index === 9 ? 128 : 0;
        this.program = 0;
        this.reset();
    }
    reset() {
        this.volume = 100;
        this.expression = 127;
        this.pan = 64;
        this.bendCents = 0;
    }
}

const Stage = {Delay: 0, Attack: 1, Hold: 2, Decay: 3, Sustain: 4, Release: 5, Fade: 6, Done: 7};

class Voice {
    constructor() { this.stage = Stage.Done; }
}

class QuorixSynthProcessor extends AudioWorkletProcessor {
    constructor() {
        super();
        this.font = null;
        this.channels = Array.from({length: 16}, (_, i) => new Channel(i));
        this.voices = Array.from({length: MaxVoices}, () => new Voice());
        this.chorus = new Chorus();
        this.age = 0;
        this.waiting = [];        // messages that came before the soundfont
        this.onsetProbe = false;  // report the frame of the next note-on's first sound
        this.onsetPending = false;
        this.port.onmessage = e => this.receive(e.data);
    }

    receive(msg) {
        if (msg.type === 'soundfont') {
            try {
                this.font = parseSoundfont(msg.buffer);
                this.port.postMessage({type: 'ready'});
            } catch (err) {
                this.port.postMessage({type: 'failed', reason: String(err.message || err)});
            }
            for (const m of this.waiting.splice(0)) this.receive(m);
            return;
        }
        if (!this.font) {
            this.waiting.push(msg);
            return;
        }
        if (msg.type === 'midis') {
            for (const m of msg.list) this.shortMessage(m & 0xff, m >> 8 & 0xff, m >> 16);
        } else if (msg.type === 'midi') this.shortMessage(msg.status, msg.data1, msg.data2);
        else if (msg.type === 'silence') this.silence();
        else if (msg.type === 'probe') this.onsetProbe = true;
    }

    shortMessage(status, data1, data2) {
        const ch = this.channels[status & 0x0f];
        const key = data1 & 0x7f, value = data2 & 0x7f;
        switch (status & 0xf0) {
        case 0x80: this.noteOff(status & 0x0f, key); break;
        case 0x90:
            if (value === 0) this.noteOff(status & 0x0f, key);
            else this.noteOn(status & 0x0f, key, value);
            break;
        case 0xb0: this.control(status & 0x0f, key, value); break;
        case 0xc0: ch.program = key; break;
        case 0xe0: ch.bendCents = ((value << 7 | key) - 8192) / 8192 * 200; break;
        default: break;
        }
    }

    control(channel, number, value) {
        const ch = this.channels[channel];
        switch (number) {
        case 0: if (channel !== 9) ch.bank = value; break;
        case 7: ch.volume = value; break;
        case 10: ch.pan = value; break;
        case 11: ch.expression = value; break;
        case 120: this.silence(channel); break;
        case 121: ch.reset(); break;
        case 123: this.noteOff(channel, -1); break;
        default: break;
        }
    }

    silence(channel = -1) {
        for (const v of this.voices)
            if (v.stage !== Stage.Done && (channel < 0 || v.channel === channel)) {
                v.stage = Stage.Fade;
                v.fadeStep = v.amp / (SilenceFadeSeconds * sampleRate);
            }
    }

    noteOff(channel, key) {
        for (const v of this.voices)
            if (v.stage < Stage.Release && v.channel === channel && (key < 0 || v.key === key))
                this.release(v);
    }

    release(v) {
        v.releaseCb = v.amp > 0 ? Math.min(PeakAttenuation, -200 * Math.log10(v.amp)) : PeakAttenuation;
        v.stage = Stage.Release;
        v.stageRate = 1000 / Math.max(1, v.releaseTime * sampleRate);
    }

    noteOn(channel, key, velocity) {
        const ch = this.channels[channel];
        const preset = this.font.presets.get(ch.bank * 128 + ch.program) ??
                       this.font.presets.get((ch.bank === 128 ? 128 : 0) * 128 + ch.program) ??
                       this.font.presets.get(ch.bank === 128 ? 128 * 128 : 0);
        if (!preset) return;
        this.noteOff(channel, key);  // a struck key ends its previous note
        for (const pz of preset) {
            if (key < pz.keyLo || key > pz.keyHi || velocity < pz.velLo || velocity > pz.velHi) continue;
            for (const iz of pz.instrument) {
                if (key < iz.keyLo || key > iz.keyHi || velocity < iz.velLo || velocity > iz.velHi) continue;
                this.startVoice(channel, key, velocity, pz, iz);
            }
        }
        if (this.onsetProbe) {
            this.onsetProbe = false;
            this.onsetPending = true;
        }
    }

    freeVoice() {
        let oldest = this.voices[0];
        for (const v of this.voices) {
            if (v.stage === Stage.Done) return v;
            if (v.started < oldest.started) oldest = v;
        }
        return oldest;
    }

    startVoice(channel, key, velocity, pz, iz) {
        const g = new Int16Array(GenCount);
        for (let i = 0; i < GenCount; i++) g[i] = iz.gens[i] + pz.gens[i];
        const s = iz.sample, v = this.freeVoice();
        const data = this.font.data;
        if (g[G.Keynum] >= 0) key = g[G.Keynum];
        if (g[G.Velocity] > 0) velocity = g[G.Velocity];

        v.channel = channel;
        v.key = key;
        v.started = ++this.age;
        v.start = s.start + g[G.StartOffset] + 32768 * g[G.StartCoarse];
        v.end = Math.min(data.length, s.end + g[G.EndOffset] + 32768 * g[G.EndCoarse]);
        v.loopStart = s.loopStart + g[G.StartLoopOffset] + 32768 * g[G.StartLoopCoarse];
        v.loopEnd = s.loopEnd + g[G.EndLoopOffset] + 32768 * g[G.EndLoopCoarse];
        v.loopMode = g[G.SampleModes] & 3;
        if (v.loopMode === 2 || v.loopEnd <= v.loopStart + 1 || v.loopEnd > v.end) v.loopMode = 0;
        v.pos = v.start;

        const root = g[G.RootKey] >= 0 ? g[G.RootKey] : s.pitch;
        v.pitchCents = g[G.ScaleTuning] * (key - root) + 100 * g[G.CoarseTune] + g[G.FineTune] + s.correction;
        v.sampleRatio = s.rate / sampleRate;

        let attenuation = 0.4 * g[G.Attenuation] + concaveAttenuation(velocity);
        v.baseAmp = Gain * Math.pow(10, -attenuation / 200);
        v.chorusSend = Math.max(0, Math.min(1000, g[G.ChorusSend])) / 1000;
        const pan = Math.max(-500, Math.min(500, g[G.Pan]));
        v.panPos = (pan + 500) / 1000;

        let fc = g[G.FilterFc];
        const velFilter = iz.velocityFilterAmount ?? -2400;
        if (iz.velocityFilterAmount !== null || velocity >= 64) fc += velFilter * (1 - velocity / 127);
        const fcHz = 8.176 * Math.pow(2, Math.max(1500, Math.min(13500, fc)) / 1200);
        v.filtered = fcHz < 0.45 * sampleRate;
        if (v.filtered) {
            const q = Math.pow(10, (Math.max(0, g[G.FilterQ]) / 10 - 3.01) / 20);
            const w = 2 * Math.PI * fcHz / sampleRate, alpha = Math.sin(w) / (2 * q);
            const cos = Math.cos(w), a0 = 1 + alpha, gain = 1 / Math.sqrt(q);
            v.b0 = (1 - cos) / 2 / a0 * gain;
            v.b1 = (1 - cos) / a0 * gain;
            v.b2 = v.b0;
            v.a1 = -2 * cos / a0;
            v.a2 = (1 - alpha) / a0;
            v.x1 = v.x2 = v.y1 = v.y2 = 0;
        }

        const keyFromMiddle = 60 - key;
        v.delay = timecents(g[G.VolDelay]) * sampleRate;
        v.attack = timecents(g[G.VolAttack]) * sampleRate;
        v.hold = timecents(g[G.VolHold] + keyFromMiddle * g[G.KeyToVolHold]) * sampleRate;
        v.decayRate = 1000 / Math.max(1, timecents(g[G.VolDecay] + keyFromMiddle * g[G.KeyToVolDecay]) * sampleRate);
        v.sustainCb = Math.max(0, Math.min(1440, g[G.VolSustain]));
        v.releaseTime = timecents(g[G.VolRelease]);
        v.stage = Stage.Delay;
        v.stageTime = 0;
        v.cb = 0;
        v.amp = 0;
    }

    // The volume envelope's next amplitude, 0..1.
    envelope(v) {
        switch (v.stage) {
        case Stage.Delay:
            if (++v.stageTime < v.delay) return 0;
            v.stage = Stage.Attack;
            v.stageTime = 0;
            // falls through
        case Stage.Attack:
            if (++v.stageTime < v.attack) return v.amp = v.stageTime / v.attack;
            v.stage = Stage.Hold;
            v.stageTime = 0;
            // falls through
        case Stage.Hold:
            if (++v.stageTime < v.hold) return v.amp = 1;
            v.stage = Stage.Decay;
            // falls through
        case Stage.Decay:
            v.cb += v.decayRate;
            if (v.cb >= v.sustainCb) {
                v.cb = v.sustainCb;
                v.stage = Stage.Sustain;
                if (v.cb >= PeakAttenuation) v.stage = Stage.Done;
            }
            return v.amp = Math.pow(10, -v.cb / 200);
        case Stage.Sustain:
            return v.amp;
        case Stage.Release:
            v.releaseCb += v.stageRate;
            if (v.releaseCb >= PeakAttenuation) {
                v.stage = Stage.Done;
                return v.amp = 0;
            }
            return v.amp = Math.pow(10, -v.releaseCb / 200);
        case Stage.Fade:
            v.amp -= v.fadeStep;
            if (v.amp <= 0) {
                v.stage = Stage.Done;
                v.amp = 0;
            }
            return v.amp;
        default:
            return 0;
        }
    }

    renderVoice(v, left, right) {
        const ch = this.channels[v.channel];
        const data = this.font.data;
        const step = v.sampleRatio * Math.pow(2, (v.pitchCents + ch.bendCents) / 1200);
        const chAtten = concaveAttenuation(ch.volume) + concaveAttenuation(ch.expression);
        const amp = v.baseAmp * Math.pow(10, -chAtten / 200);
        const pan = Math.max(0, Math.min(1, v.panPos + (ch.pan - 64) / 127));
        const gl = amp * Math.cos(pan * Math.PI / 2), gr = amp * Math.sin(pan * Math.PI / 2);
        const gc = amp * v.chorusSend, send = this.chorus.send;
        const looping = v.loopMode === 1 || (v.loopMode === 3 && v.stage < Stage.Release);
        const loopLength = v.loopEnd - v.loopStart;
        for (let i = 0; i < left.length; i++) {
            if (looping) {
                while (v.pos >= v.loopEnd) v.pos -= loopLength;
            } else if (v.pos >= v.end - 1) {
                v.stage = Stage.Done;
                return;
            }
            const idx = v.pos | 0, frac = v.pos - idx;
            const next = looping && idx + 1 >= v.loopEnd ? data[v.loopStart] : data[idx + 1];
            let x = data[idx] + (next - data[idx]) * frac;
            if (v.filtered) {
                const y = v.b0 * x + v.b1 * v.x1 + v.b2 * v.x2 - v.a1 * v.y1 - v.a2 * v.y2;
                v.x2 = v.x1; v.x1 = x; v.y2 = v.y1; v.y1 = y;
                x = y;
            }
            x *= this.envelope(v);
            left[i] += x * gl;
            right[i] += x * gr;
            send[i] += x * gc;
            v.pos += step;
            if (v.stage === Stage.Done) return;
        }
    }

    process(inputs, outputs) {
        const out = outputs[0];
        const left = out[0], right = out[1] ?? out[0];
        if (this.font)
            for (const v of this.voices)
                if (v.stage !== Stage.Done) this.renderVoice(v, left, right);
        this.chorus.render(left, right);
        if (this.onsetPending) {
            for (let i = 0; i < left.length; i++)
                if (Math.abs(left[i]) + Math.abs(right[i]) > 1e-4) {
                    this.onsetPending = false;
                    this.port.postMessage({type: 'onset', frame: currentFrame + i});
                    break;
                }
        }
        return true;
    }
}

registerProcessor('quorix-synth', QuorixSynthProcessor);
