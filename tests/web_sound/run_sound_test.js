// Serves the page's sound files and sound_test.html on 127.0.0.1, opens them
// in headless chromium and reports the checks and the note-on latency.
//   node run_sound_test.js DIR   (DIR holds sound.js, sound_worklet.js,
//                                 sound.sf2 and sound_test.html)
// Under /nofont/ the same files are served without the soundfont.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const root = path.resolve(process.argv[2] || '.');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const types = {'.html': 'text/html', '.js': 'text/javascript', '.sf2': 'application/octet-stream'};

let puppeteer;
try {
    puppeteer = require('puppeteer-core');
} catch (e) {
    console.error('puppeteer-core is missing: run tools/install-deps.sh --tests');
    process.exit(1);
}
if (!fs.existsSync(chromium)) {
    console.error(chromium + ' is missing: run tools/install-deps.sh --tests');
    process.exit(1);
}

const server = http.createServer((req, res) => {
    let url = decodeURIComponent(req.url.split('?')[0]);
    let noFont = false;
    if (url.startsWith('/nofont/')) {
        url = url.slice('/nofont'.length);
        noFont = true;
    }
    const file = path.join(root, path.normalize(url));
    if (!file.startsWith(root + path.sep) || (noFont && url.endsWith('.sf2')) || !fs.existsSync(file)) {
        res.writeHead(404);
        res.end();
        return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
});

function median(xs) {
    const s = [...xs].sort((a, b) => a - b);
    return s[s.length >> 1];
}

async function main() {
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    const base = 'http://127.0.0.1:' + server.address().port;
    const browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
    });
    let failed = 0;
    try {
        const page = await browser.newPage();
        const pageErrors = [];
        page.on('pageerror', e => pageErrors.push(String(e)));
        page.on('console', m => {
            if (m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning') pageErrors.push(m.text());
        });
        await page.goto(base + '/sound_test.html');
        const r = await page.evaluate(() => runSoundTest(false));
        for (const n of r.notes) console.log(n);
        const valid = r.latency.filter(x => x);
        for (const x of valid) {
            console.log('latency: note-on to first sample ' + x.renderMs.toFixed(1) + ' ms' +
                        (x.outputMs !== undefined ? ', to the audio device ' + x.outputMs.toFixed(1) + ' ms' : '') +
                        ' (baseLatency ' + x.baseLatencyMs.toFixed(1) + ' ms, outputLatency ' +
                        x.outputLatencyMs.toFixed(1) + ' ms, ' + x.sampleRate + ' Hz)');
        }
        if (valid.length) {
            const total = valid.map(x => x.renderMs + x.baseLatencyMs + x.outputLatencyMs);
            console.log('latency: median ' + median(total).toFixed(1) + ' ms, max ' +
                        Math.max(...total).toFixed(1) + ' ms (first sample + base + output latency)');
        }
        const all = [...r.failures, ...pageErrors];
        for (const f of all) console.log('FAIL: ' + f);
        failed += all.length;

        // Without a soundfont, start() still resolves, with one warning.
        const silentPage = await browser.newPage();
        const warnings = [];
        silentPage.on('console', m => { if (m.type() === 'warn' || m.type() === 'warning') warnings.push(m.text()); });
        await silentPage.goto(base + '/nofont/sound_test.html');
        const s = await silentPage.evaluate(() => runSoundTest(true));
        const silentFailures = [...s.failures];
        if (warnings.length !== 1) silentFailures.push('expected one warning without a soundfont, got ' + warnings.length);
        for (const f of silentFailures) console.log('FAIL (no soundfont): ' + f);
        if (warnings.length) console.log('without a soundfont: ' + warnings[0]);
        failed += silentFailures.length;
    } finally {
        await browser.close();
        server.close();
    }
    console.log(failed ? 'sound test: ' + failed + ' failed' : 'sound test: passed');
    process.exit(failed ? 1 : 0);
}

main().catch(e => {
    console.error(e);
    process.exit(1);
});
