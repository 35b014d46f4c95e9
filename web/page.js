// The page around the program (quorix.js): the instruction box, the window
// with its picture area laid out over the browser window, the frames drawn
// into it, full screen, and the end. The program calls in through
// window.QuorixPage; with ?test=1 the page also offers window.QuorixTest.
"use strict";
(function () {
    const $ = (id) => document.getElementById(id);
    const frameWidth = 256;
    const frameHeight = 240;

    // The window and the picture area as fractions of what holds them (the
    // screen, then the window), so that both follow the browser window's size.
    const layout = { window: null, scrn: null };
    const picture = {
        whole: 0, // the whole multiple the canvas holds
        small: document.createElement("canvas"),
        image: null,
        drawn: false,
    };
    picture.small.width = frameWidth;
    picture.small.height = frameHeight;
    const smallContext = picture.small.getContext("2d");
    picture.image = smallContext.createImageData(frameWidth, frameHeight);
    const scrn = $("scrn");
    const scrnContext = scrn.getContext("2d", { alpha: false });

    function screenWidth() {
        return Math.max(1, Math.round(window.innerWidth));
    }
    function screenHeight() {
        return Math.max(1, Math.round(window.innerHeight));
    }

    function fractions(left, top, width, height, outerWidth, outerHeight) {
        return {
            left: left / outerWidth,
            top: top / outerHeight,
            width: width / outerWidth,
            height: height / outerHeight,
        };
    }

    function place(element, f, outerWidth, outerHeight) {
        const rect = {
            left: Math.round(f.left * outerWidth),
            top: Math.round(f.top * outerHeight),
            width: Math.max(1, Math.round(f.width * outerWidth)),
            height: Math.max(1, Math.round(f.height * outerHeight)),
        };
        element.style.left = rect.left + "px";
        element.style.top = rect.top + "px";
        element.style.width = rect.width + "px";
        element.style.height = rect.height + "px";
        return rect;
    }

    function showPicture() {
        scrnContext.imageSmoothingEnabled = false;
        scrnContext.drawImage(picture.small, 0, 0, scrn.width, scrn.height);
    }

    function applyLayout() {
        if (!layout.window) return;
        const win = place($("window"), layout.window, screenWidth(), screenHeight());
        if (!layout.scrn) return;
        const area = place(scrn, layout.scrn, win.width, win.height);
        const ratio = window.devicePixelRatio || 1;
        const whole = Math.max(
            1,
            Math.min(
                Math.floor((area.width * ratio) / frameWidth),
                Math.floor((area.height * ratio) / frameHeight),
            ),
        );
        if (whole !== picture.whole) {
            picture.whole = whole;
            scrn.width = frameWidth * whole;
            scrn.height = frameHeight * whole;
            if (picture.drawn) showPicture();
        }
    }
    window.addEventListener("resize", applyLayout);

    // --- The instruction box ---------------------------------------------------

    let started = false;
    function dismissBox() {
        if (started) return;
        started = true;
        $("box").hidden = true;
        // Called within the click or key press: the gesture that lets the page sound.
        if (window.QuorixTest) QuorixTest.soundStarted = true;
        let sound;
        try {
            sound = Promise.resolve(window.QuorixSound.start());
        } catch (error) {
            sound = Promise.reject(error);
        }
        sound
            .catch((error) => console.warn("Quorix: no sound:", error))
            .then(() => Module._Web_Start());
    }
    $("box-ok").addEventListener("click", dismissBox);
    $("box-close").addEventListener("click", dismissBox);
    $("box").addEventListener("keydown", (event) => {
        if (["Enter", "NumpadEnter", "Escape", " "].includes(event.key)) {
            event.preventDefault();
            dismissBox();
        }
    });

    // --- Full screen -----------------------------------------------------------------

    const fullscreenButton = $("fullscreen");
    if (!document.fullscreenEnabled) fullscreenButton.hidden = true;
    fullscreenButton.addEventListener("click", () => {
        fullscreenButton.blur();
        document.documentElement.requestFullscreen().catch(() => {});
    });
    document.addEventListener("fullscreenchange", () => {
        fullscreenButton.hidden = document.fullscreenElement !== null || !document.fullscreenEnabled;
    });

    $("again").addEventListener("click", () => location.reload());

    window.QuorixPage = {
        screenWidth,
        screenHeight,
        showBox(text, title) {
            $("message").hidden = true;
            $("box-title").textContent = title;
            $("box-text").textContent = text.replace(/\r\n/g, "\n");
            $("box").hidden = false;
            $("box-ok").focus();
        },
        showWindow(width, height) {
            const w = screenWidth();
            const h = screenHeight();
            layout.window = fractions((w - width) / 2, (h - height) / 2, width, height, w, h);
            $("window").hidden = false;
            applyLayout();
        },
        moveWindow(left, top, width, height) {
            layout.window = fractions(left, top, width, height, screenWidth(), screenHeight());
            applyLayout();
        },
        placeScrn(left, top, width, height) {
            const win = $("window").getBoundingClientRect();
            layout.scrn = fractions(left, top, width, height, win.width || 1, win.height || 1);
            applyLayout();
        },
        drawImage1(rgba, width, height) {
            const context = $("image1").getContext("2d");
            const image = context.createImageData(width, height);
            image.data.set(rgba);
            context.putImageData(image, 0, 0);
        },
        setIcon(rgba, size) {
            const canvas = document.createElement("canvas");
            canvas.width = canvas.height = size;
            const context = canvas.getContext("2d");
            const image = context.createImageData(size, size);
            image.data.set(rgba);
            context.putImageData(image, 0, 0);
            document.querySelector("link[rel=icon]").href = canvas.toDataURL("image/png");
        },
        drawFrame(rgba, width, height, bits) {
            picture.image.data.set(rgba);
            smallContext.putImageData(picture.image, 0, 0);
            picture.drawn = true;
            showPicture();
            if (window.QuorixTest) QuorixTest.lastBits = bits;
        },
        running(running) {
            document.body.classList.toggle("playing", running !== 0);
            if (window.QuorixTest) QuorixTest.running = running !== 0;
        },
        destroyWindow() {
            $("window").hidden = true;
            document.body.classList.remove("playing");
            $("ended").hidden = false;
            $("again").focus();
            if (window.QuorixTest) QuorixTest.ended = true;
        },
    };

    if (typeof WebAssembly !== "object") {
        $("message").textContent = "Quorix needs a browser with WebAssembly.";
        return;
    }

    window.Module = {
        printErr: (text) => console.warn(text),
        onAbort: (what) => {
            $("message").hidden = false;
            $("message").textContent = "Quorix stopped: " + what;
        },
    };

    // --- Test hook (?test=1) -------------------------------------------------------
    // Keys by frame number, captures of presented frames, and every MIDI message
    // with the frame and scanline it was sent in, counted as the headless runner
    // counts them: frame F is the F-th presented frame.

    if (new URLSearchParams(location.search).get("test") !== "1") return;
    window.QuorixTest = {
        frame: 0, // frames presented
        running: false,
        ended: false,
        soundStarted: false, // QuorixSound.start() called
        silences: 0, // QuorixSound.silence() calls
        script: [], // [[frame, keys]], frames rising
        nextLine: 0,
        captureAt: new Set(),
        captures: {},
        midiLines: [],
        lastBits: null,
        windowTurn(turn) {
            const frame = turn - 1;
            this.frame = frame;
            if (this.captureAt.has(frame) && this.lastBits) this.captures[frame] = this.lastBits.slice();
            let keys = -1;
            while (this.nextLine < this.script.length && this.script[this.nextLine][0] <= frame)
                keys = this.script[this.nextLine++][1];
            return keys;
        },
        midi(frame, scanline, message) {
            const length = (message & 0xe0) === 0xc0 ? 2 : 3;
            let line = frame + " " + scanline;
            for (let i = 0; i < length; ++i)
                line += " " + ((message >>> (8 * i)) & 0xff).toString(16).toUpperCase().padStart(2, "0");
            this.midiLines.push(line);
        },
        setUnpaced(on) {
            Module._Web_SetUnpaced(on ? 1 : 0);
        },
        setFrameLimit(frames) {
            Module._Web_SetFrameLimit(frames);
        },
        // 64-bit FNV-1a, as the headless runner hashes frames and its MIDI log.
        fnv(bytes, hash = 0xcbf29ce484222325n) {
            for (let i = 0; i < bytes.length; ++i)
                hash = BigInt.asUintN(64, (hash ^ BigInt(bytes[i])) * 0x100000001b3n);
            return hash;
        },
        hex(hash) {
            return hash.toString(16).padStart(16, "0");
        },
        pictureHash(frame) {
            const bytes = this.captures[frame];
            return bytes ? this.hex(this.fnv(bytes)) : null;
        },
        midiHash(frame) {
            const text = this.midiLines
                .filter((line) => parseInt(line, 10) <= frame)
                .map((line) => line + "\n")
                .join("");
            return this.hex(this.fnv(new TextEncoder().encode(text)));
        },
    };
})();
