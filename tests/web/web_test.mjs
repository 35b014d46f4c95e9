// Quorix's browser page in Debian's headless Chromium, driven by puppeteer-core.
//
//   node web_test.mjs CASE --page DIR [--quorix-run PATH --keys FILE] [--out DIR]
//
// CASE is one of:
//   box     the instruction box, its text and OK; the layout; times and screenshots
//   replay  a key script fed by frame number: pictures and MIDI as quorix-run gives
//   keys    real key events: F2, the arrows move the ship, pause on blur, Escape ends
//   rate    frames a second over 10 s of paced play
//   cost    a benchmark, not a test: the page's time a frame with frames run
//           back to back (the bench play's keys, --keys FILE), printed
// The page is served on 127.0.0.1 by python3's http.server on a free port.
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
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

function startServer(dir) {
    return new Promise((resolve, reject) => {
        const server = spawn(
            "python3",
            ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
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

async function openPage(url, beforeLoad) {
    const browser = await puppeteer.launch({
        executablePath: chromiumPath,
        headless: true,
        args: ["--no-sandbox", "--disable-gpu", "--disable-background-timer-throttling",
               "--disable-renderer-backgrounding"],
        defaultViewport: { width: 1024, height: 768 },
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
    for (let tries = 0; tries < 100; ++tries) {
        const at = shipColumn(await lastFrame(page));
        if (at !== null) return at;
        await nextFrame(page);
    }
    throw new Error("no ship in 100 frames");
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

    const { browser, page } = await openPage(url + "?test=1");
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

// A gamepad the test plugs in and moves: window.testPad, standard mapping.
function fakeGamepads() {
    window.testPad = null;
    Object.defineProperty(Navigator.prototype, "getGamepads", {
        value: () => [window.testPad, null, null, null],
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

        // The play field is up once the score's digits are lit (the title has
        // only stars there): look at the frames after F2.
        await page.keyboard.press("F2");
        await until(page, () => {
            const b = QuorixTest.lastBits;
            let lit = 0;
            for (let y = 16; y < 24; ++y)
                for (let x = 16; x < 80; ++x) if (b[(y * 256 + x) * 4 + 1] > 100) lit += 1;
            return lit > 20;
        }, null, 30, "the play field after F2");
        const x0 = await shipNow(page);
        await page.screenshot({ path: join(outDir, "play.png") });

        // Holds something down until the ship's column passes the mark.
        const moved = async (press, release, further, from) => {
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
        };
        const key = (name) => [() => page.keyboard.down(name), () => page.keyboard.up(name)];
        const right = await moved(...key("ArrowRight"), (x) => x > x0 + 8, x0);
        check(right > x0 + 8, `holding Right moves the ship right (column ${x0} to ${right})`);
        const left = await moved(...key("ArrowLeft"), (x) => x < right - 8, right);
        check(left < right - 8, `holding Left moves it back left (column ${right} to ${left})`);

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
        const padRight = await moved(...pad({ button: 15 }), (x) => x > left + 8, left);
        check(padRight > left + 8, `the pad's d-pad moves the ship right (column ${left} to ${padRight})`);
        const padLeft = await moved(...pad({ x: -1 }), (x) => x < padRight - 8, padRight);
        check(padLeft < padRight - 8, `the pad's stick moves it left (column ${padRight} to ${padLeft})`);

        // Losing focus pauses the game and silences it; focus resumes it.
        const silences = await page.evaluate(() => QuorixTest.silences);
        await page.evaluate(() => window.dispatchEvent(new Event("blur")));
        const pausedAt = await page.evaluate(() => QuorixTest.frame);
        await page.evaluate(() => new Promise((r) => setTimeout(r, 500)));
        const stillAt = await page.evaluate(() => QuorixTest.frame);
        check(stillAt <= pausedAt + 1, `no frames while the page lacks focus (${pausedAt}, ${stillAt})`);
        check((await page.evaluate(() => QuorixTest.silences)) > silences, "the pause silences the sound");
        await page.evaluate(() => window.dispatchEvent(new Event("focus")));
        await until(page, (at) => QuorixTest.frame > at + 10, stillAt, 10, "frames after focus");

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
        await page.screenshot({ path: join(outDir, "ended.png") });
        await page.click("#again");
        await until(page, () => typeof QuorixTest === "object" && !document.getElementById("box").hidden,
                    null, 60, "the box again after Play again");
        check(true, "Play again shows the box again");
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

// Frames 300 to 3300 of the key script run back to back; the page's whole
// cost a frame (the core, the drawing and the browser's own work), median of
// three runs in fresh pages.
async function caseCost(url) {
    const script = parseKeyScript(readFileSync(option("--keys"), "utf8"));
    const first = 300, last = 3300, runs = [];
    for (let run = 0; run < 3; ++run) {
        const { browser, page } = await openPage(url + "?test=1");
        try {
            await until(page, () => typeof QuorixTest === "object" && window.Module?.calledRun === true,
                        null, 60, "the test hook and the program");
            await page.evaluate((script, last) => {
                QuorixTest.script = script;
                QuorixTest.setUnpaced(true);
                QuorixTest.setFrameLimit(last);
            }, script, last);
            await startGame(page);
            await until(page, (first) => QuorixTest.frame >= first, first, 600, `frame ${first}`);
            const t0 = await page.evaluate(() => [QuorixTest.frame, performance.now()]);
            await until(page, (last) => QuorixTest.frame >= last, last, 600, `frame ${last}`);
            const t1 = await page.evaluate(() => [QuorixTest.frame, performance.now()]);
            runs.push((t1[1] - t0[1]) / (t1[0] - t0[0]));
        } finally {
            await browser.close();
        }
    }
    runs.sort((a, b) => a - b);
    console.log(`page cost: ${runs[1].toFixed(3)} ms a frame, median of ` +
                `${runs.map((r) => r.toFixed(3)).join(", ")} (frames ${first}-${last} back to back)`);
}

const cases = { box: caseBox, replay: caseReplay, keys: caseKeys, rate: caseRate, cost: caseCost };
if (!cases[testCase] || !pageDir) {
    console.error("usage: node web_test.mjs box|replay|keys|rate|cost --page DIR [options]");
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
