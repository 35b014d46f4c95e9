// The page's MIDI output: a General MIDI synthesiser in an AudioWorklet, fed
// with the game's short messages. start() must run inside a user gesture (the
// browser keeps audio off until one); messages sent before it is ready wait.
// prefetch() fetches the soundfont and the worklet beforehand; sleep() suspends
// the audio context (and so the device's output) while the game does not run.
(function () {
    'use strict';

    const MaxWaiting = 256;
    // start() resolves after this even if the synthesiser is still loading (a
    // slow network): the game starts silent and the sound joins when ready.
    const StartLimitMs = 10000;

    const sound = {
        context: null,
        node: null,
        analyser: null,  // the output as it leaves the synthesiser, for level checks
        ready: false,
        waiting: [],     // messages sent before the synthesiser was ready
        starting: null,
        onsetWaiters: [],
        font: null,      // the soundfont's bytes, being fetched
        worklet: null,   // the worklet's source, being fetched
        asleep: false,
    };

    function fetchBuffer(url) {
        return fetch(url).then(r => {
            if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
            return r.arrayBuffer();
        });
    }

    function fetchFiles(fetcher) {
        if (sound.font) return;
        sound.font = fetcher('sound.sf2');
        sound.worklet = fetcher('sound_worklet.js');
        sound.font.catch(() => {});  // reported when awaited
        sound.worklet.catch(() => {});
    }

    // The short messages of one turn of the page go to the worklet in one
    // message, each as status | data1 << 8 | data2 << 16: a message a note
    // cost the page's thread a quarter of its time a frame.
    const batch = [];
    function postBatch() {
        if (batch.length) sound.node.port.postMessage({type: 'midis', list: batch.splice(0)});
    }
    function postMidi(status, data1, data2) {
        if (!batch.length) queueMicrotask(postBatch);
        batch.push(status | data1 << 8 | data2 << 16);
    }
    function post(msg) {
        if (msg.type === 'midi') {
            postMidi(msg.status, msg.data1, msg.data2);
            return;
        }
        postBatch();
        sound.node.port.postMessage(msg);
    }

    // Until the synthesiser runs, a note that has already ended is dropped
    // with its note-off, so a slow load does not release a burst of stale notes.
    function wait(msg) {
        const kind = msg.type === 'midi' ? msg.status & 0xf0 : -1;
        const isOff = kind === 0x80 || (kind === 0x90 && msg.data2 === 0);
        if (msg.type === 'silence') {
            sound.waiting = sound.waiting.filter(m => m.type !== 'midi' || (m.status & 0xf0) !== 0x90);
            return;
        }
        if (isOff) {
            const at = sound.waiting.findIndex(m => m.type === 'midi' && m.status === (0x90 | (msg.status & 0x0f)) &&
                                                     m.data1 === msg.data1);
            if (at >= 0) {
                sound.waiting.splice(at, 1);
                return;
            }
        }
        if (sound.waiting.length >= MaxWaiting) {
            const note = sound.waiting.findIndex(m => m.type === 'midi' && (m.status & 0xf0) === 0x90);
            sound.waiting.splice(note >= 0 ? note : 0, 1);
        }
        sound.waiting.push(msg);
    }

    function deliver(msg) {
        if (sound.ready) post(msg);
        else wait(msg);
    }

    async function load() {
        const AudioContextClass = window.AudioContext || window.webkitAudioContext;
        sound.context = new AudioContextClass({latencyHint: 'interactive'});
        // Fetch while the context starts, unless already fetched.
        fetchFiles(fetchBuffer);
        const font = sound.font;
        await sound.context.resume();
        // The worklet from the bytes already fetched; from its file where a
        // browser takes no module from a blob.
        const source = await sound.worklet;
        const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
        try {
            await sound.context.audioWorklet.addModule(url);
        } catch (err) {
            await sound.context.audioWorklet.addModule('sound_worklet.js');
        } finally {
            URL.revokeObjectURL(url);
        }
        const node = new AudioWorkletNode(sound.context, 'quorix-synth',
                                          {numberOfInputs: 0, outputChannelCount: [2]});
        const loaded = new Promise((resolve, reject) => {
            node.port.onmessage = e => {
                const msg = e.data;
                if (msg.type === 'ready') resolve();
                else if (msg.type === 'failed') reject(new Error(msg.reason));
                else if (msg.type === 'onset') onset(msg.frame);
            };
        });
        const buffer = await font;
        node.port.postMessage({type: 'soundfont', buffer}, [buffer]);
        await loaded;
        sound.analyser = sound.context.createAnalyser();
        sound.analyser.fftSize = 8192;
        node.connect(sound.analyser);
        node.connect(sound.context.destination);
        sound.node = node;
        sound.ready = true;
        for (const m of sound.waiting.splice(0)) post(m);
        if (sound.asleep) sound.context.suspend().catch(() => {});
    }

    function onset(frame) {
        const waiter = sound.onsetWaiters.shift();
        if (!waiter) return;
        const ctx = sound.context;
        const onsetTime = frame / ctx.sampleRate;
        const stamp = ctx.getOutputTimestamp ? ctx.getOutputTimestamp() : {};
        const result = {
            // From send() to the synthesiser's first non-silent sample, in the
            // context's own time.
            renderMs: (onsetTime - waiter.contextTime) * 1000,
            baseLatencyMs: (ctx.baseLatency || 0) * 1000,
            outputLatencyMs: (ctx.outputLatency || 0) * 1000,
            sampleRate: ctx.sampleRate,
        };
        // From send() to the moment that sample leaves the audio device.
        if (stamp.performanceTime > 0)
            result.outputMs = stamp.performanceTime + (onsetTime - stamp.contextTime) * 1000 - waiter.sentMs;
        waiter.resolve(result);
    }

    window.QuorixSound = {
        // fetcher(url) resolves with the file's bytes (an ArrayBuffer).
        prefetch(fetcher) {
            fetchFiles(fetcher || fetchBuffer);
        },

        sleep(asleep) {
            sound.asleep = !!asleep;
            const ctx = sound.context;
            if (!ctx || ctx.state === 'closed') return;
            (asleep ? ctx.suspend() : ctx.resume()).catch(() => {});
        },

        start() {
            if (!sound.starting) {
                const loading = load().catch(err => {
                    console.warn('Quorix: sound is off (' + (err && err.message ? err.message : err) + ')');
                    sound.waiting = [];
                    if (sound.context) sound.context.close().catch(() => {});
                });
                const limit = new Promise(resolve => setTimeout(resolve, StartLimitMs));
                sound.starting = Promise.race([loading, limit]);
            }
            return sound.starting;
        },

        send(status, data1, data2) {
            const waiter = sound.onsetWaiters[sound.onsetWaiters.length - 1];
            if (waiter && waiter.sentMs < 0 && (status & 0xf0) === 0x90 && (data2 & 0x7f) !== 0) {
                waiter.sentMs = performance.now();
                waiter.contextTime = sound.context.currentTime;
            }
            if (sound.ready) postMidi(status & 0xff, data1 & 0x7f, data2 & 0x7f);
            else wait({type: 'midi', status: status & 0xff, data1: data1 & 0x7f, data2: data2 & 0x7f});
        },

        silence() {
            deliver({type: 'silence'});
        },

        get analyser() {
            return sound.analyser;
        },

        get context() {
            return sound.context;
        },

        // Resolves with the latency figures of the next note-on sent after this
        // call: call it, then send the note-on.
        measureOnset() {
            if (!sound.ready) return Promise.reject(new Error('sound is not running'));
            post({type: 'probe'});
            return new Promise(resolve => sound.onsetWaiters.push({resolve, sentMs: -1, contextTime: 0}));
        },
    };
})();
