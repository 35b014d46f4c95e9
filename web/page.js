// The page around the program (quorix.js): the instruction box (shown before
// the program has arrived), the files fetched while it is up with their
// progress, the window with its picture area laid out over the browser window
// (or, on a phone-shaped or touch screen, the page's own layout with the
// on-screen controls beside the picture), the frames drawn into it, full
// screen, the sound put to sleep while the game is not running, and the end.
// The program calls in through window.QuorixPage; with ?test=1 the page also
// offers window.QuorixTest.
"use strict";
(function () {
    const $ = (id) => document.getElementById(id);
    const frameWidth = 256;
    const frameHeight = 240;

    // The window and the picture area as fractions of what holds them (the
    // screen, then the window), so that both follow the browser window's size.
    const layout = { window: null, scrn: null };
    // How the player plays: a touch screen seen (the phone layout and the
    // touch controls), the touch controls put away by a key or a pad, the box
    // answered with a pointer (a Start button for a mouse).
    const input = { touch: false, layerHidden: false, pointer: false, playing: false };
    if (window.matchMedia && matchMedia("(pointer: coarse)").matches) input.touch = true;
    const picture = {
        whole: 0, // the whole multiple the canvas holds
        drawn: false,
        gl: null, // the WebGL 2 picture, where the browser has it on a GPU
        // Else a 2D canvas: the box that changed is enlarged by the program
        // and put (an image over its memory), or put into a canvas of the
        // frame and drawn enlarged.
        programEnlarges: false,
        enlarged: null,
        small: null,
        image: null,
        frame: null, // the last frame handed over (a view of the program's memory)
    };
    const scrn = $("scrn");
    let scrnContext = null;
    let smallContext = null;

    // WebGL 2: the frame is a texture, of which each frame only the rows that
    // changed are uploaded, copied enlarged (nearest) into the whole-multiple
    // canvas. The drawing buffer need not be kept: every frame handed over is
    // drawn whole, and the shown picture stays until the next. A software
    // renderer (no GPU) pays more for WebGL than for a 2D canvas, so there the
    // 2D canvas draws, as where the browser has no WebGL 2.
    const softwareWebgl = /[?&]webgl=software(&|$)/.test(location.search) &&
        new URLSearchParams(location.search).get("test") === "1";
    // Asked of a canvas of its own: one that has had a WebGL context never
    // gives a 2D one. Null for no WebGL 2.
    function webglRenderer() {
        const probe = document.createElement("canvas").getContext("webgl2");
        if (!probe) return null;
        const info = probe.getExtension("WEBGL_debug_renderer_info");
        const renderer = info ? String(probe.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
        probe.getExtension("WEBGL_lose_context")?.loseContext();
        return renderer;
    }
    function startGl() {
        const gl = scrn.getContext("webgl2", { alpha: false, antialias: false, depth: false, stencil: false,
                                               preserveDrawingBuffer: false, powerPreference: "low-power" });
        if (!gl) return null;
        gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
        gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, frameWidth, frameHeight);
        gl.bindFramebuffer(gl.READ_FRAMEBUFFER, gl.createFramebuffer());
        gl.framebufferTexture2D(gl.READ_FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D,
                                gl.getParameter(gl.TEXTURE_BINDING_2D), 0);
        return gl;
    }
    function start2d() {
        picture.small = document.createElement("canvas");
        picture.small.width = frameWidth;
        picture.small.height = frameHeight;
        smallContext = picture.small.getContext("2d");
        scrnContext = scrn.getContext("2d", { alpha: false });
    }
    const renderer = webglRenderer();
    // Where WebGL is software the 2D canvases are drawn by the processor too,
    // and the program enlarges the picture for the canvas (cheaper there than
    // drawImage); where the browser has no WebGL 2 its 2D canvas may well be
    // on a GPU, which enlarges with drawImage for next to nothing.
    picture.programEnlarges = renderer !== null && /swiftshader|llvmpipe|softpipe|software|basic render/i.test(renderer);
    if (renderer !== null && (softwareWebgl || !picture.programEnlarges)) picture.gl = startGl();
    if (!picture.gl) start2d();
    // A lost context (the GPU reset) comes back blank: the whole frame again.
    scrn.addEventListener("webglcontextlost", (event) => event.preventDefault());
    scrn.addEventListener("webglcontextrestored", () => {
        picture.gl = startGl() || picture.gl;
        picture.drawn = false;
        if (picture.frame) uploadAndShow(picture.frame, frameWidth, 0, frameHeight);
    });
    function uploadAndShow(rgba, width, top, height) {
        const gl = picture.gl;
        if (gl.isContextLost()) return;
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, top, width, height, gl.RGBA, gl.UNSIGNED_BYTE,
                         rgba.subarray(top * width * 4, (top + height) * width * 4));
        showPicture();
        picture.drawn = true;
    }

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

    // The frame, or a box of it, enlarged to the canvas (a whole multiple).
    function showPicture(left = 0, top = 0, width = frameWidth, height = frameHeight) {
        const gl = picture.gl;
        if (gl) {
            // The frame's row 0 is the texture's first, the canvas's top.
            gl.blitFramebuffer(0, 0, frameWidth, frameHeight, 0, scrn.height, scrn.width, 0,
                               gl.COLOR_BUFFER_BIT, gl.NEAREST);
            return;
        }
        // The program enlarges the box into its memory, put straight into the
        // canvas: far cheaper than drawImage's enlargement where the canvas
        // is drawn by the processor (up to the largest multiple it enlarges).
        const whole = scrn.width / frameWidth;
        const rgba = picture.frame;
        const at = picture.programEnlarges ? Module._Web_EnlargeFrame(whole, left, top, width, height) : 0;
        if (at) {
            const image = picture.enlarged;
            if (!image || image.width !== scrn.width || image.data.byteOffset !== at)
                picture.enlarged = new ImageData(new Uint8ClampedArray(rgba.buffer, at, scrn.width * scrn.height * 4),
                                                 scrn.width, scrn.height);
            scrnContext.putImageData(picture.enlarged, 0, 0, left * whole, top * whole, width * whole,
                                     height * whole);
            return;
        }
        const data = picture.image && picture.image.data;
        if (!data || data.buffer !== rgba.buffer || data.byteOffset !== rgba.byteOffset)
            picture.image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length),
                                          frameWidth, frameHeight);
        smallContext.putImageData(picture.image, 0, 0, left, top, width, height);
        scrnContext.imageSmoothingEnabled = false;
        scrnContext.drawImage(picture.small, left, top, width, height, left * whole, top * whole,
                              width * whole, height * whole);
    }

    function setRect(element, r) {
        element.style.left = Math.round(r.left) + "px";
        element.style.top = Math.round(r.top) + "px";
        element.style.width = Math.round(r.width) + "px";
        element.style.height = Math.round(r.height) + "px";
    }

    // A touch screen, or a window taller than wide, has the page's own layout;
    // any other window the program's, as on the screen.
    function phoneShaped(w, h) {
        return input.touch || h > w;
    }

    // The largest picture within aw x ah whose console pixel is between 1:1
    // and 8:7 (wide:high).
    function fitPicture(aw, ah) {
        const pw = Math.min(aw / frameWidth, ((ah / frameHeight) * 8) / 7);
        const ph = Math.min(ah / frameHeight, pw);
        return { width: Math.floor(pw * frameWidth), height: Math.floor(ph * frameHeight) };
    }

    // Portrait: the picture across the top, the controls below it. Landscape:
    // the picture centred, room for the controls on either side.
    function phoneArea(w, h) {
        if (h > w) {
            const size = fitPicture(w, h - Math.max(h * 0.3, 200));
            return { left: (w - size.width) / 2, top: 0, width: size.width, height: size.height };
        }
        const size = fitPicture(w - 2 * Math.max(w * 0.2, 130), h);
        return { left: (w - size.width) / 2, top: (h - size.height) / 2, width: size.width,
                 height: size.height };
    }

    // The corner picture, shrunk (or hidden) where the picture area leaves it
    // too little room.
    function fitImage1(area) {
        const image1 = $("image1");
        const scale = area.top >= 63 ? 1 : Math.min(1, (area.left - 2) / 98);
        image1.hidden = scale < 0.4;
        image1.style.width = Math.floor(98 * scale) + "px";
        image1.style.height = Math.floor(63 * scale) + "px";
    }

    const controls = {
        start: $("c-start"), left: $("c-left"), right: $("c-right"), fire: $("c-fire"),
        end: $("c-end"),
    };

    // The controls beside the picture area (a rectangle on the page), never over it.
    function placeControls(w, h, area) {
        const touch = input.touch && !input.layerHidden;
        const layer = $("controls");
        layer.hidden = !input.playing || !(touch || input.pointer);
        for (const name of ["left", "right", "fire", "end"]) controls[name].hidden = !touch;
        if (layer.hidden) return;
        const pad = 10;
        const right = area.left + area.width;
        const bottom = area.top + area.height;
        if (!touch) {
            // Start alone, for a mouse: in the room right of the picture, or below it.
            const room = w - right;
            if (room >= 60) {
                const bw = Math.min(room - 2 * pad, 120);
                setRect(controls.start, { left: right + (room - bw) / 2, top: h / 2 - 24, width: bw,
                                          height: 48 });
            } else {
                const room = h - bottom;
                const bh = Math.max(24, Math.min(room - 2 * pad, 48));
                setRect(controls.start, { left: w / 2 - 60, top: bottom + (room - bh) / 2, width: 120,
                                          height: bh });
            }
            return;
        }
        if (h > w) {
            const top = bottom + pad;
            const room = h - top - pad;
            const row = Math.min(52, room * 0.2);
            const use = w - 2 * pad;
            const bh = Math.min(room - row - pad, 220);
            const y = h - pad - bh;
            setRect(controls.start, { left: w / 2 - Math.min(70, use * 0.2), top, width: Math.min(140, use * 0.4),
                                      height: row });
            setRect(controls.end, { left: w - pad - Math.min(72, use * 0.2), top, width: Math.min(72, use * 0.2),
                                    height: row * 0.8 });
            setRect(controls.left, { left: pad, top: y, width: use * 0.3, height: bh });
            setRect(controls.right, { left: pad + use * 0.32, top: y, width: use * 0.3, height: bh });
            setRect(controls.fire, { left: pad + use * 0.66, top: y, width: use * 0.34, height: bh });
            return;
        }
        const lw = area.left - 2 * pad;
        const rw = w - right - 2 * pad;
        const bh = Math.min(h * 0.5, h - 140);
        const y = h - pad - bh;
        setRect(controls.start, { left: pad, top: pad, width: lw, height: Math.min(52, h * 0.14) });
        setRect(controls.left, { left: pad, top: y, width: (lw - pad) / 2, height: bh });
        setRect(controls.right, { left: pad + (lw + pad) / 2, top: y, width: (lw - pad) / 2, height: bh });
        setRect(controls.fire, { left: right + pad, top: y, width: rw, height: bh });
        setRect(controls.end, { left: w - pad - Math.min(72, rw), top: pad, width: Math.min(72, rw),
                                height: Math.min(42, h * 0.12) });
    }

    function applyLayout() {
        if (!layout.window) return;
        const w = screenWidth();
        const h = screenHeight();
        let win;
        let area;
        if (phoneShaped(w, h)) {
            win = place($("window"), { left: 0, top: 0, width: 1, height: 1 }, w, h);
            area = phoneArea(w, h);
            setRect(scrn, area);
            $("image1").hidden = true;
            // The full screen button below the picture rather than over it.
            $("fullscreen").style.top = h > w ? Math.round(area.top + area.height + 8) + "px" : "";
            placeControls(w, h, area);
        } else {
            win = place($("window"), layout.window, w, h);
            $("fullscreen").style.top = "";
            if (!layout.scrn) return;
            area = place(scrn, layout.scrn, win.width, win.height);
            fitImage1(area);
            placeControls(w, h, { left: win.left + area.left, top: win.top + area.top, width: area.width,
                                  height: area.height });
        }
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

    // --- Fetching while the box is up ---------------------------------------------
    // The program and the sound's files are fetched from the page's start, their
    // bytes counted, so that an OK pressed before they are all here shows how
    // far they have come.

    const loads = new Map(); // url -> { loaded, total, done, fetched }
    function fetchTracked(url) {
        const entry = { loaded: 0, total: 0, done: false, fetched: null };
        loads.set(url, entry);
        return (entry.fetched = fetch(url)
            .then(async (response) => {
                if (!response.ok) throw new Error(url + ": HTTP " + response.status);
                entry.total = Number(response.headers.get("Content-Length")) || 0;
                const chunks = [];
                const reader = response.body.getReader();
                for (;;) {
                    const { done, value } = await reader.read();
                    if (done) break;
                    chunks.push(value);
                    entry.loaded += value.length;
                    showProgress();
                }
                const bytes = new Uint8Array(entry.loaded);
                let at = 0;
                for (const chunk of chunks) {
                    bytes.set(chunk, at);
                    at += chunk.length;
                }
                return bytes.buffer;
            })
            .finally(() => {
                entry.done = true;
                entry.total = entry.loaded = Math.max(entry.loaded, 1);
                showProgress();
            }));
    }

    const program = { ready: false, bytes: fetchTracked("quorix.wasm") };
    program.bytes.catch(() => {}); // reported where the program instantiates
    if (window.QuorixSound.prefetch) window.QuorixSound.prefetch(fetchTracked);

    // --- The instruction box ---------------------------------------------------
    // Shown by index.html itself with the program's text (the program sets it
    // again when it arrives); OK starts the game as soon as the program is
    // there. The sound is waited for only a little: a game started without it
    // is joined by the music when it arrives.

    const SoundWaitMs = 2500;

    function showBox(text, title) {
        $("message").hidden = true;
        $("box-title").textContent = title;
        $("box-text").textContent = text.replace(/\r\n/g, "\n");
        $("box").hidden = false;
        $("box-ok").focus();
    }

    let started = false;
    let begun = false;
    const sound = { settled: false, okAt: 0 };

    function showProgress() {
        if (!started || begun) return;
        let loaded = 0;
        let total = 0;
        const waiting = [];
        for (const [url, entry] of loads) {
            loaded += entry.loaded;
            total += Math.max(entry.total, entry.loaded);
            if (!entry.done) waiting.push(url === "quorix.wasm" ? "the game" : "its sound");
        }
        const percent = total ? Math.min(99, Math.floor((100 * loaded) / total)) : 0;
        const what = [...new Set(waiting)].join(" and ");
        const message = $("message");
        message.hidden = false;
        message.textContent = "Loading " + percent + " %";
        const small = document.createElement("small");
        small.textContent = what ? "waiting for " + what : "starting";
        message.appendChild(small);
    }

    function beginWhenReady() {
        if (begun || !started || !program.ready) return;
        if (!sound.settled && performance.now() - sound.okAt < SoundWaitMs) {
            showProgress();
            setTimeout(beginWhenReady, 100);
            return;
        }
        begun = true;
        $("message").hidden = true;
        Module._Web_Start();
    }

    function dismissBox(event) {
        if (started) return;
        started = true;
        // A click from a pointer (not Return on the focused button): the player
        // may have no keyboard, so the page offers Start.
        if (event && event.type === "click" && (event.detail > 0 || event.pointerType)) {
            input.pointer = true;
            if (event.pointerType === "touch") input.touch = true;
        }
        $("box").hidden = true;
        sound.okAt = performance.now();
        // Called within the click or key press: the gesture that lets the page sound.
        if (window.QuorixTest) QuorixTest.soundStarted = true;
        let starting;
        try {
            starting = Promise.resolve(window.QuorixSound.start());
        } catch (error) {
            starting = Promise.reject(error);
        }
        starting
            .catch((error) => console.warn("Quorix: no sound:", error))
            .then(() => {
                sound.settled = true;
                beginWhenReady();
            });
        showProgress();
        beginWhenReady();
    }
    $("box-ok").addEventListener("click", dismissBox);

    // A pad player answers the box with the pad's A or Start, on its release
    // (held on, Start would start a game at the title at once). A pad is no
    // gesture that lets the page sound: the sound waits for the next key,
    // click or touch.
    function watchPads(pressed) {
        if (started) return;
        const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
        const down = pads.some((pad) => pad && pad.connected && pad.mapping === "standard" &&
                                        [0, 9].some((b) => pad.buttons[b] && pad.buttons[b].pressed));
        if (pressed && !down) {
            dismissBox({ type: "gamepad" });
            for (const type of ["keydown", "pointerdown"])
                window.addEventListener(type, () => input.playing && soundSleeps(false), { once: true, capture: true });
            return;
        }
        requestAnimationFrame(() => watchPads(down));
    }
    // Pads are read only once one is there.
    let watchingPads = false;
    function watchForPads() {
        if (watchingPads || started) return;
        watchingPads = true;
        requestAnimationFrame(() => watchPads(false));
    }
    window.addEventListener("gamepadconnected", watchForPads);
    if (navigator.getGamepads && Array.from(navigator.getGamepads()).some((pad) => pad && pad.connected))
        watchForPads();
    $("box-close").addEventListener("click", dismissBox);
    $("box").addEventListener("keydown", (event) => {
        if (["Enter", "NumpadEnter", "Escape", " "].includes(event.key)) {
            event.preventDefault();
            dismissBox(event);
        }
    });

    // --- Full screen -----------------------------------------------------------------

    const fullscreenButton = $("fullscreen");
    function showFullscreenButton() {
        fullscreenButton.hidden =
            !document.fullscreenEnabled || document.fullscreenElement !== null || input.touch;
    }
    showFullscreenButton();
    fullscreenButton.addEventListener("click", () => {
        fullscreenButton.blur();
        document.documentElement.requestFullscreen().catch(() => {});
    });
    document.addEventListener("fullscreenchange", showFullscreenButton);

    $("again").addEventListener("click", () => location.reload());

    // --- The on-screen controls --------------------------------------------------------
    // Each control is held while any pointer pressed on it stays down (several
    // fingers at once on different controls), and tells the program at once.

    const ControlNumber = { start: 0, left: 1, right: 2, fire: 3 };
    let askedFullscreen = false;
    let idleTimer = 0;

    function wake() {
        $("controls").classList.remove("idle");
        clearTimeout(idleTimer);
        idleTimer = setTimeout(() => $("controls").classList.add("idle"), 4000);
    }

    function control(number, down) {
        if (Module._Web_Control) Module._Web_Control(number, down ? 1 : 0);
    }

    function releaseAll() {
        for (const [name, number] of Object.entries(ControlNumber)) {
            const button = controls[name];
            if (button.pointers && button.pointers.size) control(number, false);
            button.pointers = new Set();
            button.classList.remove("down");
        }
    }

    for (const [name, number] of Object.entries(ControlNumber)) {
        const button = controls[name];
        button.pointers = new Set();
        button.addEventListener("pointerdown", (event) => {
            event.preventDefault();
            wake();
            if (button.pointers.size === 0) control(number, true);
            button.pointers.add(event.pointerId);
            button.classList.add("down");
            if (name === "start" && event.pointerType === "touch" && !askedFullscreen) {
                // A phone plays best in full screen, turned on its side.
                askedFullscreen = true;
                const root = document.documentElement;
                if (document.fullscreenEnabled && !document.fullscreenElement)
                    root.requestFullscreen({ navigationUI: "hide" })
                        .then(() => screen.orientation && screen.orientation.lock("landscape"))
                        .catch(() => {});
            }
        });
        const up = (event) => {
            if (!button.pointers.delete(event.pointerId)) return;
            if (button.pointers.size === 0) {
                control(number, false);
                button.classList.remove("down");
            }
        };
        for (const type of ["pointerup", "pointercancel", "lostpointercapture"])
            button.addEventListener(type, up);
    }

    // End asks first, the game paused; its End taps Escape.
    function asking(on) {
        $("end-ask").hidden = !on;
        if (Module._Web_Asking) Module._Web_Asking(on ? 1 : 0);
    }
    controls.end.addEventListener("click", () => {
        asking(true);
        $("end-no").focus();
    });
    $("end-no").addEventListener("click", () => asking(false));
    $("end-yes").addEventListener("click", () => {
        if (Module._Web_Control) {
            Module._Web_Control(4, 1);
            Module._Web_Control(4, 0);
        }
        asking(false);
    });
    document.addEventListener("contextmenu", (event) => event.preventDefault());

    // A touch brings the controls (back); a key or a pad puts them away.
    window.addEventListener(
        "touchstart",
        () => {
            wake();
            if (input.touch && !input.layerHidden) return;
            input.touch = true;
            input.layerHidden = false;
            showFullscreenButton();
            applyLayout();
        },
        { capture: true, passive: true },
    );
    function putAwayControls() {
        if (!input.touch || input.layerHidden) return;
        input.layerHidden = true;
        releaseAll();
        applyLayout();
    }
    window.addEventListener("keydown", putAwayControls, { capture: true, passive: true });

    // The sound sleeps whenever the game does not run.
    function soundSleeps(asleep) {
        if (window.QuorixSound.sleep) window.QuorixSound.sleep(asleep);
    }

    window.QuorixPage = {
        screenWidth,
        screenHeight,
        // The program has arrived and run (the box is already up or answered).
        showBox(text, title) {
            program.ready = true;
            if (!started) showBox(text, title);
            beginWhenReady();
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
        // rgba and bits are views of the program's memory, which stays where
        // it is: the image is made over it once, and each frame only the box
        // that changed is put and enlarged.
        drawFrame(rgba, width, height, bits, left, top, boxWidth, boxHeight) {
            if (picture.gl) {
                // The rows of the box, whole (an upload takes whole rows of memory).
                picture.frame = rgba;
                if (picture.drawn) uploadAndShow(rgba, width, top, boxHeight);
                else uploadAndShow(rgba, width, 0, height);
            } else {
                picture.frame = rgba;
                if (picture.drawn) {
                    showPicture(left, top, boxWidth, boxHeight);
                } else {
                    picture.drawn = true;
                    showPicture();
                }
            }
            if (window.QuorixTest) QuorixTest.lastBits = bits;
        },
        running(running) {
            document.body.classList.toggle("playing", running !== 0);
            input.playing = running !== 0;
            if (!input.playing) soundSleeps(true);
            applyLayout();
            wake();
            if (window.QuorixTest) QuorixTest.running = running !== 0;
        },
        paused(paused) {
            if (paused) releaseAll();
            soundSleeps(paused !== 0);
        },
        padUsed: putAwayControls,
        destroyWindow() {
            input.playing = false;
            soundSleeps(true);
            releaseAll();
            $("controls").hidden = true;
            $("end-ask").hidden = true;
            $("window").hidden = true;
            document.body.classList.remove("playing");
            $("ended").hidden = false;
            $("again").focus();
            if (window.QuorixTest) QuorixTest.ended = true;
        },
    };

    if (typeof WebAssembly !== "object") {
        $("box").hidden = true;
        $("message").hidden = false;
        $("message").textContent = "Quorix needs a browser with WebAssembly.";
        return;
    }

    if (document.activeElement === document.body) $("box-ok").focus();
    // Offline play: the service worker, once the page's own fetches are done
    // (its first filling of the cache would compete with them).
    if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol))
        Promise.allSettled([...loads.values()].map((entry) => entry.fetched)).then(() =>
            navigator.serviceWorker
                .register("sw.js")
                .catch((error) => console.warn("Quorix: no offline play:", error)),
        );

    window.Module = {
        printErr: (text) => console.warn(text),
        // The program's bytes are the ones fetched (and counted) above.
        instantiateWasm(imports, receive) {
            program.bytes
                .then((bytes) => WebAssembly.instantiate(bytes, imports))
                .then((result) => receive(result.instance, result.module))
                .catch((error) => Module.onAbort(String(error)));
            return {};
        },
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
        // how the page draws its frames
        drawing: picture.gl ? "webgl" : picture.programEnlarges ? "2d-cpu" : "2d",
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
