// What the browser suite and the web benchmark share: a real tumbledrift-scores serving the web build
// on a loopback port, Debian's Chromium driven by playwright-core, the page's console, pictures of the
// canvas, key presses that last a few of the game's frames, and waits on what the page shows or says.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const png = require('./png');

// Loaded on first use, so a suite that only finds it has nothing to run (no web build) needs no
// browser driver installed.
function playwright() {
    try {
        return require('playwright-core');
    } catch (e) {
        throw new Error('playwright-core is missing: run "npm ci" in tests/web (scripts/test.sh does)');
    }
}

const CHROMIUM = process.env.TD_CHROMIUM || '/usr/bin/chromium';
const BROWSER_ARGS = ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                      '--autoplay-policy=user-gesture-required'];
// The page's canvas shows the game's 640 x 480 exactly at this window size (the footer lies below).
const VIEWPORT = {width: 640, height: 560};
// A bound for every wait: reached only when what is awaited never comes.
const PATIENCE_MS = +(process.env.TD_WEB_PATIENCE_MS || 90000);

function tempFolder(name) {
    return fs.mkdtempSync(path.join(os.tmpdir(), `td-${name}-`));
}

// tumbledrift-scores on a free loopback port with an SQLite file of its own; its port is read from
// its "serving on" line.
async function startServer({binary, webRoot, folder}) {
    const log = path.join(folder, 'server.log');
    const args = ['--listen', '127.0.0.1:0', '--db', path.join(folder, 'scores.sqlite')];
    if (webRoot) args.push('--web-root', webRoot);
    const child = spawn(binary, args, {stdio: ['ignore', 'pipe', 'pipe']});
    let output = '';
    const port = await new Promise((resolve, reject) => {
        const take = chunk => {
            output += chunk;
            fs.appendFileSync(log, chunk);
            const m = /serving on 127\.0\.0\.1:(\d+)/.exec(output);
            if (m) resolve(+m[1]);
        };
        child.stdout.on('data', take);
        child.stderr.on('data', take);
        child.on('exit', code => reject(new Error(`the score server ended (${code}):\n${output}`)));
    });
    return {
        port,
        url: `http://127.0.0.1:${port}`,
        log: () => fs.readFileSync(log, 'utf8'),
        async stop() {
            if (child.exitCode !== null) return;
            const ended = new Promise(resolve => child.on('exit', resolve));
            child.kill('SIGTERM');
            await ended;
        },
    };
}

async function launch(options = {}) {
    const common = {executablePath: CHROMIUM, args: BROWSER_ARGS, headless: true};
    if (options.profile) {
        const context = await playwright().chromium.launchPersistentContext(options.profile,
            {...common, viewport: VIEWPORT, deviceScaleFactor: 1});
        return {context, close: () => context.close()};
    }
    const browser = await playwright().chromium.launch(common);
    const context = await browser.newContext({viewport: VIEWPORT, deviceScaleFactor: 1});
    return {context, close: () => browser.close()};
}

// A page whose console lines and errors are kept; `errors` lists every error the page reported.
async function openPage(context) {
    const page = context.pages()[0] || await context.newPage();
    const said = [], errors = [];
    page.on('console', m => {
        said.push(m.text());
        // The browser asks for /favicon.ico on its own; the page names no icon, and its 404 is the
        // browser's business, not the game's.
        const ownIconRequest = /\/favicon\.ico$/.test((m.location() || {}).url || '');
        if (m.type() === 'error' && !ownIconRequest) errors.push(`console: ${m.text()}`);
        if (process.env.TD_WEB_VERBOSE) console.log(`  [page] ${m.text()}`);
    });
    page.on('pageerror', e => errors.push(`page error: ${e.message}`));
    page.on('requestfailed', r => {
        // An answer the page itself abandoned on leaving (a reload) is no fault.
        if (!/ERR_ABORTED/.test(r.failure() && r.failure().errorText)) errors.push(`request failed: ${r.url()}`);
    });
    return {page, said, errors};
}

// Waits until `test()` gives a true value and returns it; fails with `what` after PATIENCE_MS.
async function until(what, test, page) {
    const end = Date.now() + PATIENCE_MS;
    for (;;) {
        const value = await test();
        if (value) return value;
        if (Date.now() > end) throw new Error(`gave up waiting: ${what}`);
        if (page) await frames(page, 2);
        else await new Promise(resolve => setImmediate(resolve));
    }
}

// Waits for the browser to show `n` more frames.
function frames(page, n = 1) {
    return page.evaluate(count => new Promise(resolve => {
        const step = () => (--count <= 0 ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
    }), n);
}

// Waits until the page has said a line matching `pattern` (already said counts).
function saidLine(tab, pattern, what) {
    return until(what || `the page to say ${pattern}`, () => tab.said.find(l => pattern.test(l)), tab.page);
}

// A key held over a few of the game's updates (it reads keys once an update), then released.
async function press(page, key, holdFrames = 4) {
    await page.keyboard.down(key);
    await frames(page, holdFrames);
    await page.keyboard.up(key);
    await frames(page, holdFrames);
}

// A key pressed for exactly as long as the game needs to see it once: released as soon as the game
// has run an update with it down, then left up until it has run one with it up. Keys that step on
// while held (the name entry's characters, after 30 updates) thus step once even where the browser
// draws its frames slowly on a busy machine, and a hold of a few frames can last half a second.
async function tap(page, key) {
    await page.keyboard.down(key);
    await page.evaluate(anUpdate);
    await page.keyboard.up(key);
    await page.evaluate(anUpdate);
}

// In the page: resolves once the game has run at least one update from now on.
function anUpdate() {
    return new Promise(resolve => {
        const start = Module._tumbledrift_update_count();
        const step = () => (Module._tumbledrift_update_count() > start ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
    });
}

// The canvas as shown on the page, as RGBA pixels: its box, snapped to whole pixels as the browser
// places it (the page centres it, which may put its edges between two pixels).
async function canvasPicture(page) {
    const box = await page.locator('#canvas').boundingBox();
    const clip = {x: Math.round(box.x), y: Math.round(box.y), width: Math.round(box.width), height: Math.round(box.height)};
    return png.decode(await page.screenshot({clip, animations: 'allow', scale: 'css'}));
}

function keep(folder, name, picture) {
    if (!folder) return;
    fs.mkdirSync(folder, {recursive: true});
    fs.writeFileSync(path.join(folder, `${name}.png`), png.encode(picture));
}

// GET over loopback: status, headers and body.
async function get(url, headers = {}) {
    const response = await fetch(url, {headers});
    return {status: response.status, headers: response.headers, body: Buffer.from(await response.arrayBuffer())};
}

module.exports = {startServer, launch, openPage, until, frames, saidLine, press, tap, canvasPicture, keep, get,
                  tempFolder, VIEWPORT, PATIENCE_MS};
