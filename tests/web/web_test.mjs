// Quorix's browser page in Debian's headless Chromium, driven by puppeteer-core.
//
//   node web_test.mjs CASE --page DIR [--quorix-run PATH --keys FILE] [--out DIR]
//
// CASE is one of:
//   box     the instruction box, its text and OK; the layout; times and screenshots
//   replay  a key script fed by frame number: pictures and MIDI as quorix-run gives
//   keys    real key events: F2, the arrows move the ship, pause on blur, Escape ends
//   rate    frames a second over 10 s of paced play
//   touch   a phone (portrait, landscape) and a tablet, touch events only: the
//           layout, the controls, Start, Left, Right, Fire, End; the latency
//   pointer a mouse alone starts a game, and so does a gamepad's Start
//   offline installable, then played with the network gone; a new build is
//           served after one reload
//   slow    a slow mobile network: the box soon, never a black page after OK
//   picture the canvas's pixels against quorix-run's PNG of the same frame, and
//           the canvas's whole multiple (floored) at a few window sizes; drawn
//           with WebGL, or with --no-webgl in a browser without it (the 2D canvas
//           enlarged by drawImage), or with --2d as the page chooses where WebGL
//           is software only (the 2D canvas, the program enlarging)
//   schedule the frame pacing on animation frames the test times: 18 ms apart,
//           counted afresh after a late frame and after a pause
//   pause_tap  a key tapped while the page is paused does not reach the game
//   key_table  every key of tests/key_table.txt: the box's dismiss or stay; a
//           game key pressed for real does what the script's key it names does
//   cost    a benchmark, not a test: the page's time a frame with frames run
//           back to back (the bench play's keys, --keys FILE), printed; with
//           --no-draw the program alone, the page's drawing left out; --webgl
//           drawn with WebGL even in software (the page's 2D canvas otherwise here);
//           --frames N frames timed (3000); --paced [--seconds S] the processor
//           time of the browser's processes a frame at the game's own pace instead
//           (--no-sound: the synthesiser left out)
// The page is served on 127.0.0.1 by python3's http.server on a free port.
import { spawn, execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const argv = process.argv.slice(2);
const testCase = argv[0];
const option = (name, fallback) => {
    const at = argv.indexOf(name);
    return at >= 0 ? argv[at + 1] : fallback;
};
const pageDir = option("--page");
const outDir = option("--out", ".");
const chromiumPath = option("--chromium", "/usr/bin/chromium");
// Headless Chromium has WebGL in software only (SwiftShader), where the page
// draws with a 2D canvas unless told (webgl=software) to use it all the same;
// --no-webgl takes WebGL away from the browser.
const noWebgl = argv.includes("--no-webgl");
// --2d: WebGL there but only in software, as the page finds it here.
const cpu2d = argv.includes("--2d");
const pageQuery = noWebgl || cpu2d ? "?test=1" : "?test=1&webgl=software";
mkdirSync(outDir, { recursive: true });

let failures = 0;
function check(ok, what) {
    console.log(`${ok ? "ok" : "FAIL"}: ${what}`);
    if (!ok) failures += 1;
}

// Polls fn in the page until it returns something truthy.
async function until(page, fn, arg, seconds, what) {
    try {
        return await page.waitForFunction(fn, { polling: 50, timeout: seconds * 1000 }, arg);
    } catch (error) {
        throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    }
}

// --- The server and the browser -------------------------------------------------

function startServer(dir, port = 0) {
    return new Promise((resolve, reject) => {
        const server = spawn(
            "python3",
            ["-u", "-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", dir],
            { stdio: ["ignore", "pipe", "ignore"] },
        );
        let seen = "";
        server.stdout.on("data", (chunk) => {
            seen += chunk;
            const match = /port (\d+)/.exec(seen);
            if (match) resolve({ server, url: `http://127.0.0.1:${match[1]}/` });
        });
        server.on("exit", (code) => reject(new Error(`http.server ended (${code}): ${seen}`)));
    });
}

async function openPage(url, beforeLoad, viewport = { width: 1024, height: 768 }) {
    const browser = await puppeteer.launch({
        executablePath: chromiumPath,
        headless: true,
        args: ["--no-sandbox", "--disable-gpu", "--disable-background-timer-throttling",
               "--disable-renderer-backgrounding", ...(noWebgl ? ["--disable-webgl", "--disable-3d-apis"] : [])],
        defaultViewport: viewport,
    });
    const page = await browser.newPage();
    page.on("pageerror", (error) => {
        console.log(`page error: ${error.message}`);
        failures += 1;
    });
    page.on("console", (message) => {
        if (message.type() === "error" && !/sound\.js|favicon/.test(message.location()?.url ?? ""))
            console.log(`page console: ${message.text()}`);
    });
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    const started = Date.now();
    await page.goto(url, { waitUntil: "load" });
    return { browser, page, started };
}

// --- Key scripts, as quorix-run reads them ----------------------------------------

const ScriptKeys = {
    f2: 1 << 0, left: 1 << 1, right: 1 << 2, ctrl: 1 << 3, esc: 1 << 4, joyleft: 1 << 5,
    joyright: 1 << 6, joyup: 1 << 7, joydown: 1 << 8, joy1: 1 << 9, joy2: 1 << 10,
};

function parseKeyScript(text) {
    const lines = [];
    text.split("\n").forEach((raw, index) => {
        const words = raw.replace(/#.*/, "").trim().split(/\s+/).filter(Boolean);
        if (words.length === 0) return;
        const frame = Number(words[0]);
        let keys = 0;
        for (const word of words.slice(1)) {
            const name = word.toLowerCase();
            if (name === "none") continue;
            if (!(name in ScriptKeys)) throw new Error(`key script line ${index + 1}: ${word}`);
            keys |= ScriptKeys[name];
        }
        lines.push([frame, keys]);
    });
    return lines;
}

// --- The picture ------------------------------------------------------------------

// The ship's column: the 16-pixel-wide stretch of the ship's rows (204-219)
// with the most lit pixels, in the frame's bytes B, G, R, 0; null while no
// stretch holds as many as a ship (its first frame of play, a blink), where
// a few stars would give a column that is not the ship's.
function shipColumn(bytes) {
    const lit = new Array(256).fill(0);
    for (let y = 204; y < 220; ++y)
        for (let x = 0; x < 256; ++x) {
            const p = (y * 256 + x) * 4;
            const grey = 0.299 * bytes[p + 2] + 0.587 * bytes[p + 1] + 0.114 * bytes[p];
            if (grey > 51) lit[x] += 1;
        }
    let best = -1;
    let at = 0;
    for (let x = 0; x + 16 <= 256; ++x) {
        let sum = 0;
        for (let i = 0; i < 16; ++i) sum += lit[x + i];
        if (sum > best) [best, at] = [sum, x];
    }
    return best >= 24 ? at : null;
}

const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));

// The ship's column in the first frame that shows the ship.
async function shipNow(page) {
    // a ship lost is away for a while before the next one comes
    for (let tries = 0; tries < 300; ++tries) {
        const at = shipColumn(await lastFrame(page));
        if (at !== null) return at;
        await nextFrame(page);
    }
    throw new Error("no ship in 300 frames");
}

async function lastFrame(page) {
    return new Uint8Array(await page.evaluate(() => Array.from(QuorixTest.lastBits)));
}

async function startGame(page) {
    await until(page, () => !document.getElementById("box").hidden, null, 60, "the box");
    await page.click("#box-ok");
    await until(page, () => QuorixTest.running && QuorixTest.frame > 0, null, 60, "frames");
}

// --- The cases ----------------------------------------------------------------------

const ExpectedBoxText =
    "\n\n        F2 starts new game\n        Cursor keys to move ship, CTRL to fire\n" +
    "        ESC key to quit\n\nSupport for 4 button gamepad too...";

async function caseBox(url) {
    const { browser, page, started } = await openPage(url + "?test=1");
    try {
        await until(page, () => !document.getElementById("box").hidden, null, 60, "the box");
        const boxAt = Date.now();
        const box = await page.evaluate(() => ({
            title: document.getElementById("box-title").textContent,
            text: document.getElementById("box-text").textContent,
            focused: document.activeElement.id,
            window: !document.getElementById("window").hidden,
        }));
        check(box.title === "Quorix", `the box is titled "Quorix" (${JSON.stringify(box.title)})`);
        check(box.text === ExpectedBoxText, "the box shows the seven lines of the instructions");
        check(box.focused === "box-ok" && !box.window, "OK has the focus; no game behind the box");
        await page.screenshot({ path: join(outDir, "box.png") });

        // Return is OK too; the key press that starts the game starts the sound.
        const okAt = Date.now();
        await page.keyboard.press("Enter");
        // The title is drawn from the first frames on.
        await until(page, () => QuorixTest.running && QuorixTest.frame >= 5, null, 60, "the title");
        const titleAt = Date.now();
        check(await page.evaluate(() => QuorixTest.soundStarted), "OK started the sound");
        // The browser's WebGL here is SwiftShader, a software renderer.
        const drawing = await page.evaluate(() => QuorixTest.drawing);
        check(drawing === "2d-cpu", "with WebGL only in software the page draws with a 2D canvas, the program " +
              `enlarging (${drawing})`);
        const painted = await page.evaluate(() =>
            performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? NaN);
        console.log(`box painted ${painted.toFixed(0)} ms after the navigation started`);
        console.log(`load to box: ${boxAt - started} ms; OK to title: ${titleAt - okAt} ms;` +
                    ` load to title with the box answered at once: ` +
                    `${boxAt - started + titleAt - okAt} ms`);
        await until(page, () => QuorixTest.frame >= 120, null, 60, "frame 120");
        await page.screenshot({ path: join(outDir, "title.png") });

        // The title's music reaches the page's output: the synthesiser's level,
        // as an analyser on its output sees it, rises above silence.
        await until(page, () => {
            const analyser = window.QuorixSound && QuorixSound.analyser;
            if (!analyser) return false;
            const samples = new Float32Array(analyser.fftSize);
            analyser.getFloatTimeDomainData(samples);
            let sum = 0;
            for (const v of samples) sum += v * v;
            window.QuorixLevel = Math.sqrt(sum / samples.length);
            return window.QuorixLevel > 0.001;
        }, null, 30, "the title's music on the page's output");
        const level = await page.evaluate(() => window.QuorixLevel);
        console.log(`title music level on the output: RMS ${level.toFixed(4)} ` +
                    `(${(20 * Math.log10(level)).toFixed(1)} dBFS)`);

        // GameSCRN: two thirds of the width, 1/1.1 of the height, centred; the
        // canvas holds the whole multiple; Image1 in the corner.
        const geometry = await page.evaluate(() => {
            const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
            const scrn = document.getElementById("scrn");
            return { scrn: rect("scrn"), image1: rect("image1"), width: scrn.width,
                     height: scrn.height, ratio: devicePixelRatio };
        });
        const near = (a, b) => Math.abs(a - b) <= 1;
        const s = geometry.scrn;
        check(near(s.width, 1024 / 1.5) && near(s.height, 768 / 1.1) &&
              near(s.left, (1024 - 1024 / 1.5) / 2) && near(s.top, (768 - 768 / 1.1) / 2),
              `the picture area is laid out as on the screen (${JSON.stringify(s)})`);
        check(geometry.width === 512 && geometry.height === 480,
              `the canvas holds the frame twice over (${geometry.width} x ${geometry.height})`);
        check(geometry.image1.left === 0 && geometry.image1.top === 0 &&
              geometry.image1.width === 98 && geometry.image1.height === 63, "Image1 in the corner");
        const icon = await page.evaluate(() => document.querySelector("link[rel=icon]").href);
        check(icon.startsWith("data:image/png"), "the window icon is the page's icon");

        // The area follows the browser window.
        await page.setViewport({ width: 1600, height: 1000 });
        await until(page, () => {
            const r = document.getElementById("scrn").getBoundingClientRect();
            return Math.abs(r.width - 1600 / 1.5) <= 1 && Math.abs(r.height - 1000 / 1.1) <= 1;
        }, null, 10, "the picture area to follow the window");
        const grown = await page.evaluate(() => document.getElementById("scrn").width);
        check(grown === 768, `at 1600 x 1000 the canvas holds three times the frame (${grown})`);
        await page.screenshot({ path: join(outDir, "title-1600.png") });

        // Narrow windows: the corner picture is never under the picture area;
        // a window taller than wide gets the picture across its top, its pixel
        // between 1:1 and 8:7.
        for (const [width, height] of [[560, 420], [400, 300], [480, 800]]) {
            await page.setViewport({ width, height });
            await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
            const g = await page.evaluate(() => {
                const image1 = document.getElementById("image1");
                return { scrn: document.getElementById("scrn").getBoundingClientRect().toJSON(),
                         image1: image1.hidden ? null : image1.getBoundingClientRect().toJSON() };
            });
            check(!g.image1 || !overlaps(g.image1, g.scrn),
                  `at ${width} x ${height} the corner picture (${g.image1 ? g.image1.width + " px wide" : "hidden"})` +
                  ` is clear of the picture area`);
            const shape = (g.scrn.width / 256) / (g.scrn.height / 240);
            if (height > width)
                check(g.scrn.top === 0 && shape >= 0.995 && shape <= 8 / 7 + 0.005,
                      `at ${width} x ${height} the picture is across the top, its pixel ${shape.toFixed(3)}:1`);
            await page.screenshot({ path: join(outDir, `title-${width}x${height}.png`) });
        }
        await page.setViewport({ width: 1024, height: 768 });

        // Full screen on the button's click; the button goes while it lasts.
        await page.click("#fullscreen");
        await until(page, () => document.fullscreenElement !== null &&
                    document.getElementById("fullscreen").hidden, null, 10, "full screen");
        check(true, "the button puts the page in full screen and hides itself");
    } finally {
        await browser.close();
    }
}

async function caseReplay(url) {
    const quorixRun = option("--quorix-run");
    const keysPath = option("--keys");
    const frames = [300, 1000, 3000];
    const last = frames[frames.length - 1];
    const midiLog = join(outDir, "replay-midi.log");
    const runner = execFileSync(quorixRun, ["--input", keysPath, "--frames", String(last),
                                            "--midi-log", midiLog,
                                            ...frames.flatMap((f) => ["--hash-at", String(f)])],
                                { encoding: "utf8" });
    const want = {};
    for (const m of runner.matchAll(/hash frame=(\d+) picture=(\w+) midi=(\w+)/g))
        want[m[1]] = { picture: m[2], midi: m[3] };
    const wantMidi = readFileSync(midiLog, "utf8").split("\n").filter(Boolean);

    // On a touch screen: the page's layout and its touch controls about the picture.
    const { browser, page } = await openPage(url + "?test=1", null,
                                             { width: 844, height: 390, hasTouch: true, isMobile: true });
    try {
        const script = parseKeyScript(readFileSync(keysPath, "utf8"));
        // The hook's calls reach the program, whose exports exist only once the
        // WebAssembly module has been instantiated and run.
        await until(page, () => typeof QuorixTest === "object" && window.Module?.calledRun === true,
                    null, 60, "the test hook and the program");
        await page.evaluate((script, frames, last) => {
            QuorixTest.script = script;
            QuorixTest.captureAt = new Set(frames);
            QuorixTest.setUnpaced(true);
            QuorixTest.setFrameLimit(last);
        }, script, frames, last);
        await startGame(page);
        check(await page.evaluate(() => !document.getElementById("c-fire").closest("[hidden]")),
              "the touch controls are there");
        await until(page, (last) => QuorixTest.frame >= last, last, 600, `frame ${last}`);
        const got = await page.evaluate((frames) => frames.map((f) => ({
            frame: f, picture: QuorixTest.pictureHash(f), midi: QuorixTest.midiHash(f),
        })), frames);
        for (const g of got)
            check(g.picture === want[g.frame].picture && g.midi === want[g.frame].midi,
                  `frame ${g.frame}: picture ${g.picture} midi ${g.midi}, quorix-run ` +
                  `${want[g.frame].picture} ${want[g.frame].midi}`);
        const gotMidi = await page.evaluate(() => QuorixTest.midiLines);
        writeFileSync(join(outDir, "replay-midi-web.log"), gotMidi.join("\n") + "\n");
        const first = gotMidi.findIndex((line, i) => line !== wantMidi[i]);
        check(gotMidi.length === wantMidi.length && first < 0,
              `the ${gotMidi.length} MIDI messages up to frame ${last} are quorix-run's ` +
              `${wantMidi.length}` + (first >= 0 ? ` (first difference at message ${first + 1}:` +
              ` ${gotMidi[first]} / ${wantMidi[first]})` : ""));
    } finally {
        await browser.close();
    }
}

// A gamepad the test plugs in and moves: window.testPad, standard mapping. A
// pad set where there was none is announced as a browser does (and its going);
// window.padReads counts the page's readings.
function fakeGamepads() {
    let pad = null;
    window.padReads = 0;
    Object.defineProperty(window, "testPad", {
        get: () => pad,
        set: (value) => {
            const was = pad;
            pad = value;
            if (!was === !value) return;
            const event = new Event(value ? "gamepadconnected" : "gamepaddisconnected");
            event.gamepad = value || was;
            window.dispatchEvent(event);
        },
    });
    Object.defineProperty(Navigator.prototype, "getGamepads", {
        value: () => {
            window.padReads += 1;
            return [pad, null, null, null];
        },
        configurable: true,
    });
}

async function caseKeys(url) {
    const { browser, page } = await openPage(url + "?test=1", fakeGamepads);
    try {
        await startGame(page);
        // The page's own keys, and Control shortcuts, stay with the game.
        const prevented = await page.evaluate(() => {
            const seen = {};
            const note = (event) => { seen[event.code + (event.ctrlKey ? "+ctrl" : "")] = event.defaultPrevented; };
            window.addEventListener("keydown", note);
            for (const [key, code, ctrlKey] of [["F2", "F2", false], ["s", "KeyS", true],
                                               ["ArrowLeft", "ArrowLeft", false], ["a", "KeyA", false]])
                window.dispatchEvent(new KeyboardEvent("keydown", { key, code, ctrlKey, cancelable: true }));
            window.removeEventListener("keydown", note);
            for (const code of ["F2", "ArrowLeft"])
                window.dispatchEvent(new KeyboardEvent("keyup", { key: code, code, cancelable: true }));
            return seen;
        });
        check(prevented.F2 && prevented["KeyS+ctrl"] && prevented.ArrowLeft && !prevented.KeyA,
              `F2, Control+S and the arrows are kept from the browser, A is not (${JSON.stringify(prevented)})`);

        // F2 from the title starts a game, whose ship moves only when told to
        // (the title's demonstration, some 1,000 frames on, moves it by itself).
        await until(page, () => QuorixTest.frame > 30, null, 60, "the title");
        await startsGame(page, () => page.keyboard.press("F2"), "F2");
        await shipStill(page, "keys");
        const x0 = await shipNow(page);
        await page.screenshot({ path: join(outDir, "play.png") });

        // Holds something down until the ship has gone 8 columns that way from
        // the furthest it stood the other way while held: a ship lost meanwhile
        // comes back in the middle, and the count starts again from there.
        const moved = async (press, release, way, from) => {
            await press();
            let start = from, x = from;
            try {
                for (let tries = 0; tries < 400; ++tries) {
                    x = await shipNow(page);
                    if ((x - start) * way < 0) start = x;
                    if ((x - start) * way > 8) break;
                    await nextFrame(page);
                }
            } finally {
                await release();
            }
            return [start, x];
        };
        const key = (name) => [() => page.keyboard.down(name), () => page.keyboard.up(name)];
        const [r0, right] = await moved(...key("ArrowRight"), 1, x0);
        check(right > r0 + 8, `holding Right moves the ship right (column ${r0} to ${right})`);
        const [l0, left] = await moved(...key("ArrowLeft"), -1, right);
        check(left < l0 - 8, `holding Left moves it back left (column ${l0} to ${left})`);
        const reads = await page.evaluate(() => [QuorixTest.frame, window.padReads]);
        for (let i = 0; i < 20; ++i) await nextFrame(page);
        const readsAfter = await page.evaluate(() => [QuorixTest.frame, window.padReads]);
        check(readsAfter[1] === reads[1], `with no pad connected the page reads no gamepads ` +
              `(${readsAfter[1] - reads[1]} readings in ${readsAfter[0] - reads[0]} frames)`);

        // A gamepad plugged in during play: its d-pad, then its stick.
        const pad = (change) => [
            () => page.evaluate((change) => {
                window.testPad = {
                    id: "test pad", index: 0, connected: true, mapping: "standard",
                    timestamp: performance.now(), axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
                };
                if (change.button !== undefined) window.testPad.buttons[change.button] = { pressed: true, value: 1 };
                if (change.x !== undefined) window.testPad.axes[0] = change.x;
            }, change),
            () => page.evaluate(() => {
                window.testPad.axes[0] = 0;
                window.testPad.buttons.forEach((b) => { b.pressed = false; b.value = 0; });
            }),
        ];
        const [pr0, padRight] = await moved(...pad({ button: 15 }), 1, left);
        check(padRight > pr0 + 8, `the pad's d-pad moves the ship right (column ${pr0} to ${padRight})`);
        const [pl0, padLeft] = await moved(...pad({ x: -1 }), -1, padRight);
        check(padLeft < pl0 - 8, `the pad's stick moves it left (column ${pl0} to ${padLeft})`);

        // Losing focus pauses the game and silences it; focus resumes it.
        const silences = await page.evaluate(() => QuorixTest.silences);
        await page.evaluate(() => window.dispatchEvent(new Event("blur")));
        const pausedAt = await page.evaluate(() => QuorixTest.frame);
        await page.evaluate(() => new Promise((r) => setTimeout(r, 500)));
        const stillAt = await page.evaluate(() => QuorixTest.frame);
        check(stillAt <= pausedAt + 1, `no frames while the page lacks focus (${pausedAt}, ${stillAt})`);
        check((await page.evaluate(() => QuorixTest.silences)) > silences, "the pause silences the sound");
        await until(page, (state) => QuorixSound.context.state === state, "suspended", 5, "the sound asleep");
        check(true, "the paused game's AudioContext is suspended");
        await page.evaluate(() => window.dispatchEvent(new Event("focus")));
        await until(page, (at) => QuorixTest.frame > at + 10, stillAt, 10, "frames after focus");
        await until(page, (state) => QuorixSound.context.state === state, "running", 5, "the sound awake");
        check(true, "and running again with the game");

        // A hidden tab: another tab in front.
        const other = await browser.newPage();
        await other.bringToFront();
        await until(page, () => document.hidden && QuorixSound.context.state === "suspended", null, 5,
                    "the sound asleep in a hidden tab");
        check(true, "the AudioContext is suspended while the tab is hidden");
        await page.bringToFront();
        await other.close();
        await page.evaluate(() => window.dispatchEvent(new Event("focus")));
        await until(page, () => !document.hidden && QuorixSound.context.state === "running", null, 5,
                    "the sound awake in front");
        check(true, "and running again when the tab comes back");

        // Escape ends the game: the machine stops, the sound stops, the page says so.
        const beforeEscape = await page.evaluate(() => QuorixTest.silences);
        await page.keyboard.press("Escape");
        await until(page, () => QuorixTest.ended && !QuorixTest.running, null, 10, "the end after Escape");
        const ended = await page.evaluate(() => ({
            frame: QuorixTest.frame,
            shown: !document.getElementById("ended").hidden,
            text: document.getElementById("ended").innerText,
            window: !document.getElementById("window").hidden,
            silences: QuorixTest.silences,
        }));
        check(ended.shown && /ended/.test(ended.text) && !ended.window,
              `the page says the game has ended (${JSON.stringify(ended.text)})`);
        check(ended.silences > beforeEscape, "Escape silenced the sound");
        await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
        check((await page.evaluate(() => QuorixTest.frame)) === ended.frame, "no frame after the end");
        await until(page, () => QuorixSound.context.state === "suspended", null, 5, "the sound asleep");
        check(true, "after Escape the AudioContext is suspended");
        await page.screenshot({ path: join(outDir, "ended.png") });
        await page.click("#again");
        await until(page, () => typeof QuorixTest === "object" && !document.getElementById("box").hidden,
                    null, 60, "the box again after Play again");
        check(true, "Play again shows the box again");
        await page.click("#box-ok");
        await until(page, () => QuorixTest.running && QuorixSound.context && QuorixSound.context.state === "running",
                    null, 30, "the sound running in the new game");
        check(true, "and its OK starts the sound running again");
    } finally {
        await browser.close();
    }
}

async function caseRate(url) {
    const { browser, page } = await openPage(url + "?test=1");
    try {
        await startGame(page);
        await until(page, () => QuorixTest.frame >= 60, null, 60, "frame 60");
        // The display's refreshes are counted over the same 10 s: a loaded
        // machine gives the page fewer, and a frame needs one.
        const { frames, seconds, ticks } = await page.evaluate(async () => {
            let ticks = 0;
            let counting = true;
            const tick = () => {
                if (!counting) return;
                ticks += 1;
                requestAnimationFrame(tick);
            };
            requestAnimationFrame(tick);
            const f0 = QuorixTest.frame;
            const s0 = performance.now();
            await new Promise((r) => setTimeout(r, 10000));
            counting = false;
            return { frames: QuorixTest.frame - f0, seconds: (performance.now() - s0) / 1000, ticks };
        });
        const fps = frames / seconds;
        const refresh = ticks / seconds;
        const paced = 1000 / 18;
        const possible = Math.min(refresh, paced);
        console.log(`frame rate: ${fps.toFixed(2)} fps (${frames} frames in ${seconds.toFixed(2)} s;` +
                    ` the display refreshed ${refresh.toFixed(1)} times a second)`);
        check(fps <= paced * 1.03, `no more than one frame in 18 ms (${fps.toFixed(2)} fps)`);
        check(fps >= possible * 0.85,
              `a frame at nearly every refresh the pacing allows (${fps.toFixed(2)} of ${possible.toFixed(2)})`);
        if (refresh >= 58) check(fps >= 50, `55.6 fps on a ${refresh.toFixed(0)} Hz display (${fps.toFixed(2)})`);
    } finally {
        await browser.close();
    }
}

// --- Touch -------------------------------------------------------------------------

// Touch events only, through the DevTools protocol: each call gives every
// finger still down ({id, x, y}); a finger left out has been lifted.
function touchScreen(cdp) {
    return async (points) => {
        if (points.length === 0) await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        else await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points });
    };
}

const centreOf = (page, id) => page.evaluate((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
}, id);

async function tap(page, touch, id) {
    const at = await centreOf(page, id);
    await touch([{ id: 1, ...at }]);
    await touch([]);
}

// The play field is up once the score's digits are lit (the HUD's second
// row; the title has only stars there).
const playFieldUp = () => {
    const b = QuorixTest.lastBits;
    let lit = 0;
    for (let y = 8; y < 16; ++y)
        for (let x = 16; x < 80; ++x) if (b[(y * 256 + x) * 4 + 1] > 100) lit += 1;
    return lit > 20;
};

// The title cycles into a demonstration of play after some 1,000 frames: a
// game counts as started only if its play field comes up soon after the act,
// from the title.
async function startsGame(page, act, what) {
    const before = await page.evaluate((up) => ({ frame: QuorixTest.frame, up: eval(up)() }),
                                       "(" + playFieldUp.toString() + ")");
    await act();
    await until(page, playFieldUp, null, 30, `the play field after ${what}`);
    const frames = (await page.evaluate(() => QuorixTest.frame)) - before.frame;
    check(!before.up && frames <= 150, `${what} starts a game (the play field ${frames} frames later)`);
}

// The ship stands still in a game while nothing is held (it does not in the
// title's demonstration).
async function shipStill(page, what) {
    const from = await shipNow(page);
    for (let i = 0; i < 20; ++i) await nextFrame(page);
    const to = await shipNow(page);
    check(from === to, `${what}: the ship stands still while nothing is held (column ${from}, ${to})`);
}

// Holds something until the ship's column passes the mark; the column reached.
async function moveShip(page, press, release, further, from) {
    await press();
    let x = from;
    try {
        for (let tries = 0; tries < 100; ++tries) {
            x = await shipNow(page);
            if (further(x)) break;
            await nextFrame(page);
        }
    } finally {
        await release();
    }
    return x;
}

const overlaps = (a, b) =>
    a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;

async function touchLayout(page, name) {
    const g = await page.evaluate(() => {
        const rect = (el) => el.getBoundingClientRect().toJSON();
        const shown = (el) => !el.hidden && !el.closest("[hidden]") && getComputedStyle(el).display !== "none";
        const controls = {};
        for (const button of document.querySelectorAll("#controls button"))
            if (shown(button)) controls[button.getAttribute("aria-label")] = rect(button);
        const image1 = document.getElementById("image1");
        return { scrn: rect(document.getElementById("scrn")), image1: shown(image1) ? rect(image1) : null,
                 controls, width: innerWidth, height: innerHeight };
    });
    const names = Object.keys(g.controls).sort().join(",");
    check(names === "End,Fire,Left,Right,Start", `${name}: the controls Left, Right, Fire, Start, End (${names})`);
    const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= g.width + 0.5 && r.bottom <= g.height + 0.5;
    const bad = Object.entries(g.controls).filter(([, r]) => overlaps(r, g.scrn) || !inside(r) ||
                                                   (g.image1 && overlaps(r, g.image1)));
    check(bad.length === 0, `${name}: no control over the picture or the corner picture, all on the page` +
          (bad.length ? ` (${JSON.stringify(bad)}, picture ${JSON.stringify(g.scrn)})` : ""));
    const pairs = Object.entries(g.controls);
    const crossed = pairs.flatMap(([a, ra], i) => pairs.slice(i + 1).filter(([, rb]) => overlaps(ra, rb))
                                                           .map(([b]) => a + "/" + b));
    check(crossed.length === 0, `${name}: no two controls overlap (${crossed.join(" ")})`);
    check(!g.image1 || !overlaps(g.image1, g.scrn), `${name}: the corner picture is not under the picture`);
    const shape = (g.scrn.width / 256) / (g.scrn.height / 240);
    check(shape >= 0.995 && shape <= 8 / 7 + 0.005,
          `${name}: the console pixel is ${shape.toFixed(3)}:1 (1 to 8:7); picture ${g.scrn.width} x ${g.scrn.height}`);
    return g;
}

async function caseTouch(url) {
    const screens = [
        { name: "phone portrait", width: 390, height: 844 },
        { name: "phone landscape", width: 844, height: 390 },
        { name: "tablet", width: 820, height: 1180 },
    ];
    for (const screen of screens) {
        const tag = screen.name.replace(/ /g, "-");
        const { browser, page } = await openPage(url + "?test=1", null, {
            width: screen.width, height: screen.height, hasTouch: true, isMobile: true, deviceScaleFactor: 2,
        });
        try {
            const cdp = await page.createCDPSession();
            const touch = touchScreen(cdp);
            await until(page, () => !document.getElementById("box").hidden, null, 60, "the box");
            await page.screenshot({ path: join(outDir, `${tag}-box.png`) });
            await tap(page, touch, "box-ok");
            await until(page, () => QuorixTest.running && QuorixTest.frame > 30, null, 60, "the title");
            await until(page, () => !document.getElementById("controls").hidden, null, 10, "the controls");
            await touchLayout(page, screen.name);
            await page.screenshot({ path: join(outDir, `${tag}-title.png`) });

            await startsGame(page, () => tap(page, touch, "c-start"), `${screen.name}: a touch on Start`);
            await shipStill(page, screen.name);
            const left = await centreOf(page, "c-left");
            const right = await centreOf(page, "c-right");
            const fire = await centreOf(page, "c-fire");
            const x0 = await shipNow(page);
            const hold = (...points) => [() => touch(points), () => touch([])];
            const x1 = await moveShip(page, ...hold({ id: 1, ...left }), (x) => x < x0 - 8, x0);
            check(x1 < x0 - 8, `${screen.name}: holding Left moves the ship left (column ${x0} to ${x1})`);
            const x2 = await moveShip(page, ...hold({ id: 1, ...right }), (x) => x > x1 + 8, x1);
            check(x2 > x1 + 8, `${screen.name}: holding Right moves it right (column ${x1} to ${x2})`);

            // Left held, then Fire with a second finger: both act. A shot
            // sounds G5 (4F) on the effects' channel in wave 1's piece.
            const shotsBefore = await page.evaluate(() => QuorixTest.midiLines.filter((l) => / 91 4F /.test(l)).length);
            await touch([{ id: 1, ...left }]);
            await touch([{ id: 1, ...left }, { id: 2, ...fire }]);
            await page.screenshot({ path: join(outDir, `${tag}-play.png`) });
            let x3 = x2;
            for (let tries = 0; tries < 100 && x3 >= x2 - 8; ++tries) {
                await nextFrame(page);
                x3 = await shipNow(page);
            }
            await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
            await touch([]);
            const shots = await page.evaluate(() => QuorixTest.midiLines.filter((l) => / 91 4F /.test(l)).length);
            check(x3 < x2 - 8 && shots > shotsBefore,
                  `${screen.name}: Left and Fire held at once: the ship moves left (${x2} to ${x3}) and fires` +
                  ` (${shots - shotsBefore} shot sounds)`);

            if (screen.name === "phone portrait") {
                // From a touch to the first frame that shows the ship moved.
                const latencies = [];
                for (let i = 0; i < 8; ++i) {
                    const from = await shipNow(page);
                    const pad = i % 2 ? right : left;
                    await page.evaluate(() => {
                        window.touchAt = 0;
                        addEventListener("touchstart", (e) => { window.touchAt = e.timeStamp; }, { once: true });
                    });
                    await touch([{ id: 1, ...pad }]);
                    const ms = await page.evaluate((from, shipSource) => new Promise((resolve) => {
                        const ship = eval(shipSource);
                        const look = (now) => {
                            const at = ship(QuorixTest.lastBits);
                            if (at !== null && at !== from) resolve(now - window.touchAt);
                            else requestAnimationFrame(look);
                        };
                        requestAnimationFrame(look);
                    }), from, "(" + shipColumn.toString() + ")");
                    await touch([]);
                    latencies.push(ms);
                    await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
                }
                latencies.sort((a, b) => a - b);
                console.log(`touch to the ship moved: median ${latencies[4].toFixed(1)} ms ` +
                            `(${latencies.map((v) => v.toFixed(0)).join(" ")})`);

                // A key puts the controls away; the next touch brings them back.
                await page.keyboard.press("Shift");
                await until(page, () => document.getElementById("controls").hidden ||
                            document.getElementById("c-left").hidden, null, 5, "the controls put away");
                check(true, "a key press hides the touch controls");
                await touch([{ id: 1, x: 5, y: screen.height - 5 }]);
                await touch([]);
                await until(page, () => !document.getElementById("c-left").hidden, null, 5, "the controls back");
                check(true, "a touch brings them back");
            }

            // End asks, the game paused; Keep playing goes on; End ends.
            const ask = async () => {
                await tap(page, touch, "c-end");
                await until(page, () => !document.getElementById("end-ask").hidden, null, 5, "the question");
                const at = await page.evaluate(() => QuorixTest.frame);
                await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
                const still = await page.evaluate(() => QuorixTest.frame);
                return still <= at + 1 && (await page.evaluate(() => !QuorixTest.ended && QuorixTest.running));
            };
            check(await ask(), `${screen.name}: End asks first, the game paused`);
            await tap(page, touch, "end-no");
            const goesOn = await page.evaluate(() => QuorixTest.frame);
            await until(page, (at) => QuorixTest.frame > at + 10 && document.getElementById("end-ask").hidden,
                        goesOn, 5, "the game going on after Keep playing");
            check(true, `${screen.name}: Keep playing goes on`);
            check(await ask(), `${screen.name}: End asks again`);
            await page.screenshot({ path: join(outDir, `${tag}-end-ask.png`) });
            await tap(page, touch, "end-yes");
            await until(page, () => QuorixTest.ended, null, 10, "the end after End");
            check(true, `${screen.name}: End, answered, ends the game`);
            await page.screenshot({ path: join(outDir, `${tag}-ended.png`) });
        } finally {
            await browser.close();
        }
    }
}

// A mouse alone, then a gamepad alone, starts a game.
async function casePointer(url) {
    {
        const { browser, page } = await openPage(url + "?test=1");
        try {
            await until(page, () => !document.getElementById("box").hidden, null, 60, "the box");
            await page.click("#box-ok");
            await until(page, () => QuorixTest.running && QuorixTest.frame > 30, null, 60, "the title");
            const g = await page.evaluate(() => {
                const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
                const shown = (id) => !document.getElementById(id).closest("[hidden]");
                return { start: shown("c-start") ? rect("c-start") : null, scrn: rect("scrn"),
                         image1: rect("image1"), left: shown("c-left") };
            });
            check(g.start && !overlaps(g.start, g.scrn) && !overlaps(g.start, g.image1) && !g.left,
                  `a mouse player gets a Start button beside the picture, no touch controls (${JSON.stringify(g.start)})`);
            await page.screenshot({ path: join(outDir, "mouse-title.png") });
            await startsGame(page, () => page.click("#c-start"), "a click on Start");
            await shipStill(page, "mouse");
        } finally {
            await browser.close();
        }
    }
    {
        const { browser, page } = await openPage(url + "?test=1", fakeGamepads);
        try {
            await until(page, () => !document.getElementById("box").hidden, null, 60, "the box");
            const setPad = (button) => page.evaluate((button) => {
                window.testPad = {
                    id: "test pad", index: 0, connected: true, mapping: "standard",
                    timestamp: performance.now(), axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, (_, b) => ({ pressed: b === button, value: b === button ? 1 : 0 })),
                };
            }, button);
            // The pad's Start answers the box, on its release.
            await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
            await setPad(9);
            await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
            check(await page.evaluate(() => !document.getElementById("box").hidden), "the box stays while Start is held");
            await setPad(-1);
            await until(page, () => QuorixTest.running && QuorixTest.frame > 30, null, 60, "the title after the pad");
            check(await page.evaluate(() => document.getElementById("controls").hidden) &&
                  !(await page.evaluate(playFieldUp)),
                  "the pad's Start answers the box, and the title shows; no Start button");
            // A few frames of the title with the pad's A and B: no game.
            await setPad(0);
            await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
            await setPad(-1);
            await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));
            check(!(await page.evaluate(playFieldUp)), "the pad's A does not start a game");
            await startsGame(page, async () => {
                await setPad(9);
                await page.evaluate(() => new Promise((r) => setTimeout(r, 150)));
                await setPad(-1);
            }, "the gamepad's Start (button 9)");
            await shipStill(page, "gamepad");
        } finally {
            await browser.close();
        }
    }
}

// The title's music on the page's output: the synthesiser's level, as an
// analyser on its output sees it, rises above silence.
async function musicLevel(page, seconds) {
    await until(page, () => {
        const analyser = window.QuorixSound && QuorixSound.analyser;
        if (!analyser) return false;
        const samples = new Float32Array(analyser.fftSize);
        analyser.getFloatTimeDomainData(samples);
        let sum = 0;
        for (const v of samples) sum += v * v;
        window.QuorixLevel = Math.sqrt(sum / samples.length);
        return window.QuorixLevel > 0.001;
    }, null, seconds, "the title's music on the page's output");
    return page.evaluate(() => window.QuorixLevel);
}

async function caseOffline() {
    // A copy of the page, to be rebuilt with a changed file; served on one port
    // throughout, since the service worker belongs to the origin.
    const dir = join(outDir, "page");
    rmSync(dir, { recursive: true, force: true });
    cpSync(pageDir, dir, { recursive: true });
    let { server, url } = await startServer(dir);
    const port = new URL(url).port;
    const { browser, page, started } = await openPage(url + "?test=1");
    try {
        const cdp = await page.createCDPSession();
        await until(page, () => !document.getElementById("box").hidden, null, 60, "the box");
        console.log(`load to box on loopback: ${Date.now() - started} ms`);
        const { installabilityErrors: errors } = await cdp.send("Page.getInstallabilityErrors");
        check(errors.length === 0, `Chromium finds the page installable (${JSON.stringify(errors)})`);
        const manifest = await cdp.send("Page.getAppManifest");
        check(manifest.errors.length === 0, `the manifest parses without errors (${JSON.stringify(manifest.errors)})`);
        const cached = await until(page, async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            if (!registration || !registration.active || !navigator.serviceWorker.controller) return false;
            const names = await caches.keys();
            if (names.length !== 1) return false;
            const cache = await caches.open(names[0]);
            return { name: names[0], files: (await cache.keys()).length };
        }, null, 60, "the service worker in control, its cache filled");
        const first = await cached.jsonValue();
        check(first.files >= 14, `the page's ${first.files} files in the cache ${first.name}`);

        // The network gone: the server stopped, the browser offline.
        server.kill();
        await page.setOfflineMode(true);
        const reloadAt = Date.now();
        await page.reload({ waitUntil: "load" });
        await until(page, () => !document.getElementById("box").hidden, null, 30, "the box offline");
        const boxAt = Date.now();
        await page.click("#box-ok");
        await until(page, () => QuorixTest.running && QuorixTest.frame >= 5, null, 30, "the title offline");
        const titleAt = Date.now();
        console.log(`offline reload: to the box ${boxAt - reloadAt} ms, OK to the title ${titleAt - boxAt} ms`);
        check(true, "offline, the box and the title come back");
        const level = await musicLevel(page, 30);
        check(level > 0.001, `offline, the title's music plays (RMS ${level.toFixed(4)})`);
        await page.screenshot({ path: join(outDir, "offline-title.png") });

        // A new build with a changed file, online again: served after one reload.
        appendFileSync(join(dir, "page.js"), "\nwindow.QuorixRebuilt = true;\n");
        const here = dirname(fileURLToPath(import.meta.url));
        execFileSync("cmake", [`-DDIR=${dir}`, `-DTEMPLATE=${join(here, "../../web/sw.js.in")}`, "-P",
                               join(here, "../../web/page_files.cmake")]);
        ({ server } = await startServer(dir, port));
        await page.setOfflineMode(false);
        await page.reload({ waitUntil: "load" });
        await until(page, () => !document.getElementById("box").hidden, null, 30, "the box after the rebuild");
        check(await page.evaluate(() => window.QuorixRebuilt === true), "the rebuilt page is served after one reload");
        const second = await (await until(page, async (old) => {
            const names = await caches.keys();
            return names.length === 1 && names[0] !== old ? names : false;
        }, first.name, 60, "the new build's cache alone")).jsonValue();
        check(second[0] !== first.name, `the new build's cache ${second[0]} replaces ${first.name}`);
    } finally {
        await browser.close();
        server.kill();
    }
}

// A slow mobile network (Chromium's "Slow 4G": 562.5 ms round trips, 1.6 Mbit/s
// down at 90 %): the box within 2 s; after OK, every animation frame of the
// page shows the game or a progress line, never black alone.
async function caseSlow(url) {
    const { browser, page, started } = await openPage("about:blank");
    try {
        const cdp = await page.createCDPSession();
        await cdp.send("Network.enable");
        await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
        await cdp.send("Network.emulateNetworkConditions", {
            offline: false, latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9,
            uploadThroughput: (750e3 / 8) * 0.9,
        });
        const loadAt = Date.now();
        await page.goto(url + "?test=1", { waitUntil: "domcontentloaded" });
        await until(page, () => !document.getElementById("box").hidden, null, 30, "the box");
        const seenMs = Date.now() - loadAt;
        // The box is the page's first paint with content: its time from the
        // start of the navigation, as the browser tells it.
        const boxMs = Math.round(await page.evaluate(() =>
            performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? Infinity));
        check(boxMs <= 2000, `the box within 2 s (painted at ${boxMs} ms; seen by the test at ${seenMs} ms)`);
        const box = await page.evaluate(() => ({
            text: document.getElementById("box-text").textContent,
            program: typeof Module === "object" && Module.calledRun === true,
        }));
        check(box.text === ExpectedBoxText && !box.program,
              `the box with its text before the program has arrived (program run: ${box.program})`);
        await page.screenshot({ path: join(outDir, "slow-box.png") });
        // Each animation frame from OK to the game's window.
        await page.evaluate(() => {
            window.frameLog = [];
            const look = () => {
                const message = document.getElementById("message");
                const text = message.hidden ? "" : message.textContent;
                const game = !document.getElementById("window").hidden;
                window.frameLog.push({ at: performance.now(), text, game });
                if (!game) requestAnimationFrame(look);
            };
            document.getElementById("box-ok").addEventListener("click", () => requestAnimationFrame(look));
        });
        const okAt = Date.now();
        await page.click("#box-ok");
        await page.screenshot({ path: join(outDir, "slow-loading.png") });
        await until(page, () => QuorixTest.running && QuorixTest.frame >= 5, null, 60, "the title");
        const titleMs = Date.now() - okAt;
        const log = await page.evaluate(() => window.frameLog);
        const black = log.filter((f) => !f.game && !/^Loading \d+ %/.test(f.text));
        const shown = [...new Set(log.map((f) => f.text.replace(/waiting.*|starting/, "")))].slice(0, 8);
        check(black.length === 0 && log.length > 0, `after OK every frame shows the game or "Loading NN %" ` +
              `(${log.length} frames, ${black.length} without; ${shown.join(" | ")})`);
        console.log(`slow network: load to box ${boxMs} ms; OK at once to the title ${titleMs} ms`);
        await page.screenshot({ path: join(outDir, "slow-title.png") });
        const level = await musicLevel(page, 60);
        check(level > 0.001, `the music joins (RMS ${level.toFixed(4)})`);
    } finally {
        await browser.close();
    }
}

// --- The key table ---------------------------------------------------------------------

function readKeyTable() {
    const path = new URL("../key_table.txt", import.meta.url);
    return readFileSync(path, "utf8").split("\n")
        .map((line) => line.replace(/#.*/, "").trim().split(/\s+/))
        .filter((words) => words.length === 3)
        .map(([code, where, means]) => ({ code, where, means }));
}

// A game started by the script's F2 at frame 10 and played unpaced to frame
// 150; then, for frames 151-160, either the script holds `scriptKeys` or
// `press` holds a real key or pad button; then on to frame 200. Returns what
// the player would see: the picture and the MIDI up to frame 200, or where the
// game ended.
async function keyedRun(url, scriptKeys, press) {
    const { browser, page } = await openPage(url + "?test=1", fakeGamepads);
    try {
        await until(page, () => typeof QuorixTest === "object" && window.Module?.calledRun === true,
                    null, 60, "the test hook and the program");
        const script = [[10, ScriptKeys.f2], [12, 0]];
        if (scriptKeys) script.push([151, scriptKeys], [161, 0]);
        await page.evaluate((script) => {
            QuorixTest.script = script;
            QuorixTest.captureAt = new Set([200]);
            QuorixTest.setUnpaced(true);
            QuorixTest.setFrameLimit(150);
        }, script);
        await startGame(page);
        const upTo = async (frame) => {
            await page.evaluate((f) => QuorixTest.setFrameLimit(f), frame);
            await until(page, (f) => QuorixTest.frame >= f || QuorixTest.ended, frame, 60, `frame ${frame}`);
        };
        await upTo(150);
        if (press) await press.down(page);
        await upTo(160);
        if (press) await press.up(page);
        await upTo(200);
        return await page.evaluate(() => QuorixTest.ended ? `ended at frame ${QuorixTest.frame}`
            : `picture ${QuorixTest.pictureHash(200)} midi ${QuorixTest.midiHash(200)}`);
    } finally {
        await browser.close();
    }
}

function pressOf(code) {
    if (code === "Button1" || code === "Button2") {
        const button = code === "Button1" ? 0 : 1;
        const set = (page, pressed) => page.evaluate((button, pressed) => {
            window.testPad = {
                id: "test pad", index: 0, connected: true, mapping: "standard",
                timestamp: performance.now(), axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
            };
            window.testPad.buttons[button] = { pressed, value: pressed ? 1 : 0 };
        }, button, pressed);
        return { down: (page) => set(page, true), up: (page) => set(page, false) };
    }
    return { down: (page) => page.keyboard.down(code), up: (page) => page.keyboard.up(code) };
}

async function caseKeyTable(url) {
    const table = readKeyTable();
    // Each box key pressed with the focus where the page puts it (OK), and sent
    // from inside the box but off its buttons (whose own Enter and Space click
    // them), as the key the browser reports for that code.
    const KeyOfCode = { Enter: "Enter", NumpadEnter: "Enter", Space: " ", Escape: "Escape", KeyA: "a",
                        Tab: "Tab" };
    for (const [{ code, means }, how] of table.filter((row) => row.where === "box")
        .flatMap((row) => [[row, "pressed"], [row, "sent to the box's text"]])) {
        const { browser, page } = await openPage(url + "?test=1");
        try {
            await until(page, () => !document.getElementById("box").hidden, null, 60, "the box");
            if (how === "pressed") {
                await page.keyboard.press(code);
            } else {
                check(code in KeyOfCode, `the test knows the key of ${code}`);
                await page.evaluate((key, code) => {
                    const init = { key, code, bubbles: true, cancelable: true };
                    const text = document.getElementById("box-text");
                    text.dispatchEvent(new KeyboardEvent("keydown", init));
                    text.dispatchEvent(new KeyboardEvent("keyup", init));
                }, KeyOfCode[code], code);
            }
            const dismissed = await page.evaluate(() => new Promise((resolve) => {
                const until = performance.now() + 1000;
                const look = () => {
                    if (document.getElementById("box").hidden) resolve(true);
                    else if (performance.now() > until) resolve(false);
                    else setTimeout(look, 20);
                };
                look();
            }));
            check(dismissed === (means === "dismiss"),
                  `${code} ${how}: ${dismissed ? "dismissed" : "stayed"} (the table: ${means})`);
        } finally {
            await browser.close();
        }
    }
    const byScript = {};
    const scripted = async (means) => {
        if (!(means in byScript))
            byScript[means] = await keyedRun(url, means === "none" ? 0 : ScriptKeys[means.toLowerCase()]);
        return byScript[means];
    };
    for (const { code, means } of table.filter((row) => row.where === "game")) {
        const want = await scripted(means);
        const got = await keyedRun(url, 0, pressOf(code));
        check(got === want, `${code} held in play does what the script's ${means} does (${got}; ${want})`);
    }
    // The moment is one where each key shows.
    const idle = await scripted("none");
    const same = Object.keys(byScript).filter((k) => k !== "none" && byScript[k] === idle);
    check(same.length === 0 && byScript.Left !== byScript.Right,
          `each of the script's keys changes the game (${same.join(", ") || "all do"})`);
}

// --- The picture, the schedule, the pause --------------------------------------------

async function casePicture(url) {
    const quorixRun = option("--quorix-run");
    const keysPath = option("--keys");
    const frame = 400;
    const png = join(outDir, `quorix-run-${frame}.png`);
    execFileSync(quorixRun, ["--input", keysPath, "--frames", String(frame), "--shot", `${frame}=${png}`]);
    const want = execFileSync("convert", [png, "-depth", "8", "rgb:-"]);
    check(want.length === 256 * 240 * 3, `quorix-run's PNG is 256 x 240 (${want.length} bytes)`);

    const { browser, page } = await openPage(url + pageQuery);
    try {
        await until(page, () => typeof QuorixTest === "object" && window.Module?.calledRun === true,
                    null, 60, "the test hook and the program");
        await page.evaluate((script, frame) => {
            QuorixTest.script = script;
            QuorixTest.setUnpaced(true);
            QuorixTest.setFrameLimit(frame);
        }, parseKeyScript(readFileSync(keysPath, "utf8")), frame);
        await startGame(page);
        await until(page, (f) => QuorixTest.frame >= f, frame, 120, `frame ${frame}`);
        const drawing = await page.evaluate(() => QuorixTest.drawing);
        const how = noWebgl ? "2d" : cpu2d ? "2d-cpu" : "webgl";
        check(drawing === how, `the page draws with ${how} (${drawing})`);
        // Last, with WebGL: the context lost and given back (a GPU reset), with
        // no frame coming after it (the frames have stopped, as in a pause).
        // x2, x3, x2, x1, x4 and x5 (past the program's largest enlargement
        // for the 2D canvas).
        const sizes = [[1024, 768], [1600, 1000], [520, 350], [1600, 1400], [1920, 1720], [800, 600]];
        if (how === "webgl") sizes.push([800, 600, "lost"]);
        for (const [width, height, lost] of sizes) {
            const where = `${width} x ${height}${lost ? " after a lost context" : ""}`;
            await page.setViewport({ width, height });
            if (lost) {
                await page.evaluate(() => window.dispatchEvent(new Event("resize")));
                const back = await page.evaluate(() => new Promise((resolve) => {
                    const scrn = document.getElementById("scrn");
                    const lose = scrn.getContext("webgl2").getExtension("WEBGL_lose_context");
                    scrn.addEventListener("webglcontextlost", () => setTimeout(() => lose.restoreContext(), 100),
                                          { once: true });
                    scrn.addEventListener("webglcontextrestored", () => setTimeout(() => resolve(true), 100),
                                          { once: true });
                    lose.loseContext();
                    setTimeout(() => resolve(false), 5000);
                }));
                check(back, "the WebGL context lost and restored");
            }
            // The program places the picture area again after the resize (in
            // its own turn), then it stays.
            await page.evaluate(async () => {
                const settled = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
                let style;
                do {
                    style = document.getElementById("scrn").style.cssText;
                    await settled();
                    await new Promise((r) => setTimeout(r, 50));
                } while (style !== document.getElementById("scrn").style.cssText);
            });
            const got = await page.evaluate(() => {
                const scrn = document.getElementById("scrn");
                const area = scrn.getBoundingClientRect();
                // What is shown, one canvas pixel to a screen pixel: the page
                // sizes the canvas to the area again at the next resize.
                scrn.style.width = scrn.width / devicePixelRatio + "px";
                scrn.style.height = scrn.height / devicePixelRatio + "px";
                const shown = scrn.getBoundingClientRect();
                return { width: scrn.width, height: scrn.height, area: [area.width, area.height],
                         ratio: devicePixelRatio, clip: { x: shown.left, y: shown.top, width: shown.width,
                                                          height: shown.height } };
            });
            // The screen's pixels as the browser composites them (a WebGL
            // canvas's drawing buffer is not kept to be read back).
            const shot = join(outDir, `canvas-${width}x${height}${lost ? "-lost" : ""}.png`);
            await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
            await page.screenshot({ path: shot, clip: got.clip, captureBeyondViewport: false });
            const kept = await page.evaluate(() => document.getElementById("scrn").getBoundingClientRect().width);
            check(kept === got.clip.width, `at ${where} the canvas stayed at one screen pixel a pixel for the screenshot`);
            got.data = execFileSync("convert", [shot, "-depth", "8", "rgba:-"], { maxBuffer: 1 << 26 });
            check(got.data.length === got.width * got.height * 4,
                  `at ${where} the screenshot is the canvas's ${got.width} x ${got.height} pixels`);
            const whole = Math.max(1, Math.min(Math.floor((got.area[0] * got.ratio) / 256),
                                               Math.floor((got.area[1] * got.ratio) / 240)));
            check(got.width === 256 * whole && got.height === 240 * whole,
                  `at ${where} the canvas is ${got.width} x ${got.height}: the largest whole ` +
                  `multiple, x${whole}, that fits the ${got.area[0].toFixed(1)} x ${got.area[1].toFixed(1)} area`);
            let wrong = 0;
            let first = "";
            for (let y = 0; y < got.height && y < 240 * whole; ++y)
                for (let x = 0; x < got.width && x < 256 * whole; ++x) {
                    const c = (y * got.width + x) * 4;
                    const w = (Math.floor(y / whole) * 256 + Math.floor(x / whole)) * 3;
                    if (got.data[c] !== want[w] || got.data[c + 1] !== want[w + 1] || got.data[c + 2] !== want[w + 2]) {
                        if (!wrong) first = ` (first at ${x},${y}: canvas ${[...got.data.subarray(c, c + 3)]}, PNG ${[...want.subarray(w, w + 3)]})`;
                        wrong += 1;
                    }
                }
            check(wrong === 0, `at ${where} every canvas pixel is quorix-run's frame ${frame} ` +
                  `pixel it scales (${wrong} differ)${first}`);
        }
    } finally {
        await browser.close();
    }
}

// Animation frames only when the test calls fakeTick(time).
function fakeAnimationFrames() {
    let waiting = [];
    window.requestAnimationFrame = (callback) => {
        waiting.push(callback);
        return waiting.length;
    };
    window.fakeTick = (time) => {
        const run = waiting;
        waiting = [];
        for (const callback of run) callback(time);
        return QuorixTest.frame;
    };
}

async function caseSchedule(url) {
    const { browser, page } = await openPage(url + "?test=1", fakeAnimationFrames);
    try {
        await until(page, () => !document.getElementById("box").hidden, null, 60, "the box");
        await page.click("#box-ok");
        await until(page, () => QuorixTest.running, null, 60, "the game running");
        // Display refreshes at 60 Hz from `from`, `count` of them: the frames each ran.
        const refreshes = (from, count) => page.evaluate((from, count) => {
            const ran = [];
            for (let i = 0; i < count; ++i) {
                const before = QuorixTest.frame;
                ran.push(fakeTick(from + (i * 1000) / 60) - before);
            }
            return ran;
        }, from, count);
        const sum = (a) => a.reduce((x, y) => x + y, 0);
        // 60 refreshes, 983 ms after the first: frames 18 ms apart give 55.
        const steady = await refreshes(1000, 60);
        check(Math.max(...steady) === 1 && sum(steady) === 55,
              `60 refreshes at 60 Hz run 55 frames, one at most in each (${sum(steady)})`);
        // A late refresh (a slow frame, a busy page): 200 ms after the last.
        const late = await refreshes(1000 + (59 * 1000) / 60 + 200, 60);
        check(late[0] === 1 && sum(late) === 55,
              `after a refresh 200 ms late the next 60 run 55 frames, not a catch-up (${sum(late)})`);
        // A pause: focus lost for 2 s of refreshes, then back.
        await page.evaluate(() => window.dispatchEvent(new Event("blur")));
        let at = 1000 + (59 * 1000) / 60 + 200 + (59 * 1000) / 60 + 1000 / 60;
        const paused = await refreshes(at, 120);
        check(sum(paused) === 0, `no frames while the page lacks the focus (${sum(paused)})`);
        await page.evaluate(() => window.dispatchEvent(new Event("focus")));
        at += 2000 + 1000 / 60;
        const resumed = await refreshes(at, 60);
        check(resumed[0] === 1 && sum(resumed) === 55,
              `after the pause a frame at once, then 55 in 60 refreshes (${sum(resumed)})`);
    } finally {
        await browser.close();
    }
}

async function casePauseTap(url) {
    const pause = (page) => page.evaluate(() => window.dispatchEvent(new Event("blur")));
    const resume = (page) => page.evaluate(() => window.dispatchEvent(new Event("focus")));
    const none = await keyedRun(url, 0, { down: async (page) => { await pause(page); await resume(page); },
                                          up: async () => {} });
    for (const code of ["ControlLeft", "ArrowLeft", "F2"]) {
        const paused = await keyedRun(url, 0, {
            down: async (page) => { await pause(page); await page.keyboard.press(code); await resume(page); },
            up: async () => {},
        });
        check(paused === none, `${code} tapped while paused does not reach the game (${paused}; ${none})`);
        const playing = await keyedRun(url, 0, { down: (page) => page.keyboard.press(code), up: async () => {} });
        check(playing !== none, `${code} tapped while playing does (${playing})`);
    }
}

// Frames 300 to 3300 of the key script run back to back; the page's whole
// cost a frame (the core, the drawing and the browser's own work), median of
// three runs in fresh pages, and the time frame to frame within the runs of
// frames back to back. With --no-draw the page draws nothing: the
// program's own cost (the core, its colours and the frame handed over).
async function caseCost(url) {
    if (argv.includes("--paced")) return pacedCost(url);
    const script = parseKeyScript(readFileSync(option("--keys"), "utf8"));
    const noDraw = argv.includes("--no-draw");
    const first = 300, last = first + Number(option("--frames", "3000")), runs = [], busy = [];
    let drawing = "";
    for (let run = 0; run < 3; ++run) {
        const { browser, page } = await openPage(url + (argv.includes("--webgl") ? "?test=1&webgl=software" : "?test=1"));
        try {
            await until(page, () => typeof QuorixTest === "object" && window.Module?.calledRun === true,
                        null, 60, "the test hook and the program");
            await page.evaluate((script, last, noDraw, first) => {
                QuorixTest.script = script;
                QuorixTest.setUnpaced(true);
                QuorixTest.setFrameLimit(last);
                if (noDraw) QuorixPage.drawFrame = (rgba, width, height, bits) => { QuorixTest.lastBits = bits; };
                // Frame to frame within a run of frames back to back (the
                // gaps between runs, where the page waits for the display, left out).
                const turn = QuorixTest.windowTurn.bind(QuorixTest);
                let before = 0;
                QuorixTest.busy = { ms: 0, frames: 0 };
                QuorixTest.windowTurn = (t) => {
                    const now = performance.now();
                    if (t - 1 > first && t - 1 <= last && now - before < 4) {
                        QuorixTest.busy.ms += now - before;
                        QuorixTest.busy.frames += 1;
                    }
                    before = now;
                    return turn(t);
                };
            }, script, last, noDraw, first);
            await startGame(page);
            await until(page, (first) => QuorixTest.frame >= first, first, 600, `frame ${first}`);
            const t0 = await page.evaluate(() => [QuorixTest.frame, performance.now()]);
            await until(page, (last) => QuorixTest.frame >= last, last, 600, `frame ${last}`);
            const t1 = await page.evaluate(() => [QuorixTest.frame, performance.now()]);
            runs.push(t1[0] > t0[0] ? (t1[1] - t0[1]) / (t1[0] - t0[0]) : NaN); // NaN: all in one run
            busy.push(await page.evaluate(() => QuorixTest.busy.ms / QuorixTest.busy.frames));
            drawing = await page.evaluate(() => QuorixTest.drawing);
        } finally {
            await browser.close();
        }
    }
    runs.sort((a, b) => a - b);
    busy.sort((a, b) => a - b);
    console.log(`page cost${noDraw ? " without drawing" : ` (${drawing})`}: ${runs[1].toFixed(3)} ms a frame, median of ` +
                `${runs.map((r) => r.toFixed(3)).join(", ")} (frames ${first}-${last} back to back); ` +
                `within runs of frames ${busy[1].toFixed(3)} ms, median of ${busy.map((r) => r.toFixed(3)).join(", ")}`);
}

// The processor time (user and system, in clock ticks) of a process and all
// its descendants, from /proc.
function treeTicks(root) {
    const parents = new Map(), ticks = new Map();
    for (const name of readdirSync("/proc")) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const stat = readFileSync(`/proc/${name}/stat`, "utf8");
            const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
            parents.set(Number(name), Number(fields[1]));
            ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
        } catch {
            // gone meanwhile
        }
    }
    const each = new Map();
    for (const [pid, count] of ticks) {
        for (let at = pid; at > 1; at = parents.get(at) ?? 0)
            if (at === root) {
                let type = "browser";
                try {
                    type = /--type=(\S+)/.exec(readFileSync(`/proc/${pid}/cmdline`, "utf8").replaceAll("\0", " "))?.[1] ?? type;
                } catch {
                    // gone meanwhile
                }
                each.set(type, (each.get(type) ?? 0) + count);
                break;
            }
    }
    return each;
}

// --paced: the game at its own pace (a frame each 18 ms, as a player has it);
// the processor time of all the browser's processes a frame, over --seconds S
// (20) of the bench play after its first 5 s.
async function pacedCost(url) {
    const script = parseKeyScript(readFileSync(option("--keys"), "utf8"));
    const seconds = Number(option("--seconds", "20"));
    const { browser, page } = await openPage(url + (argv.includes("--webgl") ? "?test=1&webgl=software" : "?test=1"));
    try {
        await until(page, () => typeof QuorixTest === "object" && window.Module?.calledRun === true,
                    null, 60, "the test hook and the program");
        await page.evaluate((script, silent) => {
            QuorixTest.script = script;
            if (silent) QuorixSound.start = () => Promise.reject(new Error("left out"));
        }, script, argv.includes("--no-sound"));
        await startGame(page);
        await new Promise((r) => setTimeout(r, 5000));
        const pid = browser.process().pid;
        const f0 = await page.evaluate(() => QuorixTest.frame);
        const t0 = treeTicks(pid);
        await new Promise((r) => setTimeout(r, seconds * 1000));
        const f1 = await page.evaluate(() => QuorixTest.frame);
        const t1 = treeTicks(pid);
        const drawing = await page.evaluate(() => QuorixTest.drawing);
        // 100 clock ticks a second
        const msOf = (type) => (((t1.get(type) ?? 0) - (t0.get(type) ?? 0)) * 10) / (f1 - f0);
        const types = [...t1.keys()].sort();
        const all = types.reduce((sum, type) => sum + msOf(type), 0);
        console.log(`page cost at its own pace (${drawing}): ${all.toFixed(3)} ms of processor time a frame over ` +
                    `the browser's processes (${types.map((type) => `${type} ${msOf(type).toFixed(3)}`).join(", ")}), ` +
                    `${f1 - f0} frames in ${seconds} s, ${((all * (f1 - f0)) / (seconds * 10)).toFixed(1)} % of a core`);
    } finally {
        await browser.close();
    }
}

const cases = { box: caseBox, replay: caseReplay, keys: caseKeys, rate: caseRate, touch: caseTouch,
                pointer: casePointer, offline: caseOffline, slow: caseSlow, key_table: caseKeyTable,
                picture: casePicture, schedule: caseSchedule, pause_tap: casePauseTap,
                cost: caseCost };
if (!cases[testCase] || !pageDir) {
    console.error("usage: node web_test.mjs box|replay|keys|rate|touch|pointer|offline|slow|key_table|picture|schedule|pause_tap|cost " +
                  "--page DIR [options]");
    process.exit(2);
}
const { server, url } = await startServer(pageDir);
try {
    await cases[testCase](url);
} catch (error) {
    console.log(`FAIL: ${error.message}`);
    failures += 1;
} finally {
    server.kill();
}
console.log(failures ? `web ${testCase}: ${failures} failed` : `web ${testCase}: passed`);
process.exit(failures ? 1 : 0);
