// Runs the page's synthesiser (web/sound_worklet.js) outside a browser and
// writes what it plays as raw 32-bit float stereo at 44.1 kHz.
//   node render_offline.js WORKLET SOUNDFONT OUT.raw SECONDS STATUS:DATA1:DATA2@SECOND...
// Each message is sent at the start of the 128-frame block holding its time.
'use strict';
const fs = require('fs');

const [workletPath, fontPath, outPath, secondsArg, ...messageArgs] = process.argv.slice(2);
globalThis.sampleRate = 44100;
globalThis.currentFrame = 0;
globalThis.AudioWorkletProcessor = class {
    constructor() {
        this.port = {postMessage() {}, onmessage: null};
    }
};
let Processor = null;
globalThis.registerProcessor = (name, cls) => { Processor = cls; };
new Function(fs.readFileSync(workletPath, 'utf8'))();

const synth = new Processor();
const font = fs.readFileSync(fontPath);
synth.port.onmessage({data: {type: 'soundfont', buffer: font.buffer.slice(font.byteOffset, font.byteOffset + font.length)}});

const messages = messageArgs.map(arg => {
    const [bytes, at] = arg.split('@');
    const [status, data1, data2] = bytes.split(':').map(Number);
    return {frame: Math.round(Number(at) * sampleRate), status, data1, data2};
}).sort((a, b) => a.frame - b.frame);

const total = Math.ceil(Number(secondsArg) * sampleRate / 128) * 128;
const out = new Float32Array(total * 2);
const left = new Float32Array(128), right = new Float32Array(128);
let next = 0;
for (let frame = 0; frame < total; frame += 128) {
    while (next < messages.length && messages[next].frame < frame + 128) {
        const m = messages[next++];
        synth.port.onmessage({data: {type: 'midi', status: m.status, data1: m.data1, data2: m.data2}});
    }
    left.fill(0);
    right.fill(0);
    globalThis.currentFrame = frame;
    synth.process([], [[left, right]]);
    for (let i = 0; i < 128; i++) {
        out[2 * (frame + i)] = left[i];
        out[2 * (frame + i) + 1] = right[i];
    }
}
fs.writeFileSync(outPath, Buffer.from(out.buffer));
