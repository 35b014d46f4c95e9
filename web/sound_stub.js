// A silent stand-in for the page's synthesiser (sound.js): it takes the same
// calls and only counts them. Loaded after sound.js, it leaves a real one alone.
"use strict";
if (typeof window.QuorixSound !== "object" || window.QuorixSound === null) {
    window.QuorixSound = {
        stub: true,
        started: false,
        messages: 0,
        silences: 0,
        async start() {
            this.started = true;
        },
        send(status, data1, data2) {
            this.messages += 1;
        },
        silence() {
            this.silences += 1;
        },
        sleep(asleep) {
            this.asleep = !!asleep;
        },
    };
}
