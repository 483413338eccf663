// The web build's budgets in headless Chromium (SwiftShader) against a real tumbledrift-scores:
//   - everything a first visit transfers (compressed as sent, heads included): at most 4 MB;
//   - from navigation to the front page taking keys: at most 3.0 s. The front page reads keys from the
//     update after the loading screen's last step (update 61), while its title still slides in: the
//     moment measured is the first frame after that update that shows its items, and a key pressed
//     then must bring the difficulty page, or the round fails. Each round launches a fresh browser
//     (an empty cache and storage: a first visit) and loads the page once the browser has settled
//     (see browserSettled); one more round, for comparison only, loads it at once after the launch;
//   - a run in play at 640 x 480: median frame at most 16.7 ms, from requestAnimationFrame's intervals,
//     with the time the game's own frame function takes in each (the rest is the browser's: WebGL on
//     SwiftShader in the GPU process, compositing).
// Prints FIGURE<TAB>budget<TAB>measured<TAB>ok|over|info lines, as the other benchmark scripts do.
//   node bench/web/web_bench.js   (TD_SCORES_BINARY, TD_WEB_ROOT; bench/web/run_web_bench.sh sets them)
//   ROUNDS (3) settled rounds, UNSETTLED_ROUNDS (1) comparison rounds, PLAY_FRAMES (600) timed frames.
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('../../tests/web/lib/harness');

const webRoot = process.env.TD_WEB_ROOT;
const binary = process.env.TD_SCORES_BINARY;
const PLAY_FRAMES = +(process.env.PLAY_FRAMES || 600);
const ROUNDS = +(process.env.ROUNDS || 3);
const UNSETTLED_ROUNDS = +(process.env.UNSETTLED_ROUNDS || 1);

function figure(name, budget, value, unit, limit) {
    // Judged as printed: the browser's clock is coarsened to 0.1 ms, so a median of exactly one 60 Hz
    // refresh reads 16.70 and must not count as over by a float's last digit.
    const shown = typeof value === 'number' ? +value.toFixed(unit === 's' ? 1 : 2) : value;
    const ok = limit === undefined ? 'info' : shown <= limit ? 'ok' : 'over';
    console.log(`${name}\t${budget}\t${typeof value === 'number' ? value.toFixed(unit === 's' ? 1 : 2) : value} ${unit}\t${ok}`);
}

function median(values) {
    const s = [...values].sort((a, b) => a - b);
    return s.length ? (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2 : NaN;
}

// In the page before its scripts: the game's WebGL context keeps its drawing buffer, so that a few
// pixels can be read after each frame; the first frame that shows the front page taking keys (the
// loading screen's 61 updates done and the menu's white text drawn) is timed, and the first that
// shows the difficulty page (its back button's blue, top left); every animation frame's callbacks
// are timed.
function instrument() {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(kind, attributes) {
        if (this.id !== 'canvas' || !/webgl/.test(kind)) return getContext.call(this, kind, attributes);
        attributes = Object.assign({}, attributes, {preserveDrawingBuffer: true});
        performance.mark('td-webgl-context-asked');
        const context = getContext.call(this, kind, attributes);
        performance.mark('td-webgl-context-made');
        return context;
    };
    // The audio context's making, timed too.
    const Audio = window.AudioContext;
    if (Audio) {
        window.AudioContext = function(options) {
            performance.mark('td-audio-context-asked');
            const context = new Audio(options);
            performance.mark('td-audio-context-made');
            return context;
        };
        window.AudioContext.prototype = Audio.prototype;
    }
    window.tdBench = {menuAt: 0, menuUpdates: 0, keyUpdates: 0, difficultyUpdates: 0, frames: [], busy: [],
                      recording: false, start: []};
    const share = (gl, x, y, w, hgt, test) => {
        const px = new Uint8Array(w * hgt * 4);
        gl.readPixels(x, 480 - y - hgt, w, hgt, gl.RGBA, gl.UNSIGNED_BYTE, px);
        let n = 0;
        for (let i = 0; i < px.length; i += 4) if (test(px[i], px[i + 1], px[i + 2])) n++;
        return n / (w * hgt);
    };
    const raf = window.requestAnimationFrame.bind(window);
    let last = 0, spent = 0;
    window.requestAnimationFrame = cb => raf(t => {
        const start = performance.now();
        cb(t);
        spent += performance.now() - start;
    });
    // The game's update count, or undefined until its code runs (the export exists before it works).
    const count = () => {
        try {
            return window.Module && window.Module._tumbledrift_update_count && window.Module._tumbledrift_update_count();
        } catch (e) {
            return undefined;
        }
    };
    // Time spent in the WebGL calls that can take long (uploads, draws, shader builds, error checks).
    window.tdBench.gl = {};
    const proto = WebGLRenderingContext.prototype;
    for (const name of ['texImage2D', 'texSubImage2D', 'drawElements', 'drawArrays', 'compileShader', 'linkProgram',
                        'getError', 'bufferData', 'bufferSubData', 'getProgramParameter', 'getUniformLocation']) {
        const real = proto[name];
        window.tdBench.gl[name] = 0;
        proto[name] = function(...args) {
            const start = performance.now();
            try {
                return real.apply(this, args);
            } finally {
                window.tdBench.gl[name] += performance.now() - start;
            }
        };
    }
    // The update the game had reached when the first key after the front page went down.
    window.addEventListener('keydown', () => {
        const b = window.tdBench;
        if (b.menuAt && !b.keyUpdates) b.keyUpdates = count();
    }, true);
    const watch = t => {
        const b = window.tdBench;
        if (b.recording && last) { b.frames.push(t - last); b.busy.push(spent); }
        // Until the front page shows: each frame's end, the time the page's callbacks took in it and
        // the game's update count, to see where the start-up goes.
        const updates = count();
        if (!b.menuAt && typeof updates === 'number') b.start.push({t: performance.now(), spent, updates, gl: {...b.gl}});
        for (const k in b.gl) b.gl[k] = 0;
        last = t; spent = 0;
        const canvas = document.getElementById('canvas');
        const gl = canvas && window.Module && window.Module.ctx;
        // The front page comes after the loading screen's 61 updates: its pixels are read (which waits
        // for the frame's drawing) only from then on, so the loading screen runs as it would unwatched.
        if (gl && canvas.width === 640 && updates >= 61 && !b.difficultyUpdates) {
            if (!b.menuAt) {
                const text = share(gl, 168, 310, 160, 20, (r, g, bl) => r > 235 && g > 235 && bl > 235);
                if (text > 0.08) {
                    b.menuAt = performance.now();
                    b.menuUpdates = updates;
                }
            } else if (share(gl, 20, 40, 60, 50, (r, g, bl) => bl > 150 && r < 150) > 0.3) {
                b.difficultyUpdates = updates;
            }
        }
        raf(watch);
    };
    raf(watch);
}

// In the page once the front page shows: when each stage of the start-up ended (ms from navigation):
// the page's script, the code and data downloads (resource timing), the code compiled, the runtime
// started, the game running (its first frame), its loading steps done (61 updates), the front page
// shown; and the loading frames that took longest, with the update they ran.
function startStages() {
    const at = {};
    for (const r of performance.getEntriesByType('resource')) {
        const name = r.name.replace(/.*\//, '');
        if (/^(page\.js|tumbledrift\.(js|wasm|data))$/.test(name)) at[`${name} downloaded`] = r.responseEnd;
    }
    for (const m of performance.getEntriesByType('mark')) {
        if (m.name.startsWith('td-')) at[m.name.slice(3)] = m.startTime;
    }
    const frames = window.tdBench.start;
    const loaded = frames.find(f => f.updates >= 61);
    if (loaded) at['loading steps done'] = loaded.t;
    at['front page taking keys'] = window.tdBench.menuAt;
    const longest = frames.filter(f => f.updates <= 62).sort((a, b) => b.spent - a.spent).slice(0, 4)
        .map(f => {
            const calls = Object.entries(f.gl).filter(([, ms]) => ms >= 1).map(([k, ms]) => `${k} ${ms.toFixed(0)}`);
            return `update ${f.updates}: ${f.spent.toFixed(0)} ms${calls.length ? ` (WebGL: ${calls.join(', ')})` : ''}`;
        });
    const shown = window.tdBench.menuUpdates;
    return {at, longest, loadingFrames: frames.filter(f => f.updates <= 61).length, updatesToFrontPage: shown};
}

// Processor time (ms) used so far by the browsers this script launched (its children named chrom*)
// and every process below them, from /proc.
function browserCpuMs() {
    const parent = new Map(), cpu = new Map(), roots = new Set();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.replace(/^.*\) /, '').split(' ');
            parent.set(+entry, +fields[1]);
            cpu.set(+entry, (+fields[11] + +fields[12]) * 1000 / CLOCK_TICKS);
            if (+fields[1] === process.pid && /\(chrom/.test(stat)) roots.add(+entry);
        } catch (e) {
            // the process ended while the list was read
        }
    }
    let total = 0;
    for (const [p, ms] of cpu) {
        let q = p;
        while (q > 1 && !roots.has(q)) q = parent.get(q) || 0;
        if (roots.has(q)) total += ms;
    }
    return total;
}
const CLOCK_TICKS = 100; // Linux reports processor times in /proc in hundredths of a second

// A browser just launched goes on starting its own processes (the GPU side, a spare renderer for the
// next page) for a second or more after its first page opens, using both cores of this machine.
// A player's browser is already running when they follow the link, so the page is loaded only once
// the browser has settled: its processes together used under 5% of a core over a quarter of a
// second. Returns how long that took (ms), or null if it never settled within the patience.
async function browserSettled() {
    const start = Date.now();
    let before = browserCpuMs();
    while (Date.now() - start < h.PATIENCE_MS) {
        await new Promise(resolve => setTimeout(resolve, 250));
        const now = browserCpuMs();
        if (now - before < 12.5) return Date.now() - start;
        before = now;
    }
    return null;
}

// One page load, timed to the front page taking keys, then (unless `startOnly`) a run in play. With
// `settle` false the page is loaded at once after the browser's launch, as this benchmark did before
// it waited for the browser to settle: for comparison only.
async function round(server, {settle = true, startOnly = false} = {}) {
    const browser = await h.launch();
    try {
        const tab = await h.openPage(browser.context);
        const page = tab.page;
        const settledMs = settle ? await browserSettled() : undefined;
        if (settledMs === null) console.error('(the browser never settled after its launch: this round includes its start)');
        await page.addInitScript(instrument);
        let transferred = 0;
        const sizes = [];
        page.on('requestfinished', async request => {
            const s = await request.sizes().catch(() => null);
            if (s) sizes.push(s.responseBodySize + s.responseHeadersSize);
        });
        await page.goto(`${server.url}/play/`);
        const menuAt = await h.until('the front page', () => page.evaluate(() => window.tdBench.menuAt), page);
        // The front page takes keys at once: "Start Game" leads to the difficulty page, long before the
        // front page's entrance would have ended (40 updates after its first).
        await page.locator('#canvas').focus();
        await h.press(page, 'z');
        const keys = await h.until('the difficulty page after z',
            () => page.evaluate(() => window.tdBench.difficultyUpdates && window.tdBench), page);
        if (keys.difficultyUpdates > keys.keyUpdates + 10)
            throw new Error(`z went down at update ${keys.keyUpdates} and brought the difficulty page only at ${keys.difficultyUpdates}`);
        if (keys.keyUpdates > keys.menuUpdates + 40)
            console.error(`(z went down only at update ${keys.keyUpdates}, after the front page's entrance: no proof that it takes keys earlier)`);
        transferred = sizes.reduce((a, b) => a + b, 0);
        const stages = await page.evaluate(startStages);
        stages.keyTaken = keys;
        if (startOnly) return {menuMs: menuAt, errors: tab.errors};

        // A run on Hard, steered and flapped with real keys while the frames are timed.
        await h.press(page, 'ArrowDown');
        await h.press(page, 'z');
        await h.frames(page, 150); // the level slides in
        await page.evaluate(() => { window.tdBench.recording = true; });
        for (let n = 0; n < PLAY_FRAMES / 30; n++) {
            const key = n % 4 < 2 ? 'ArrowRight' : 'ArrowLeft';
            await page.keyboard.down(key);
            await h.press(page, 'z', 6);
            await h.frames(page, 18);
            await page.keyboard.up(key);
        }
        const timing = await page.evaluate(() => ({frames: window.tdBench.frames, busy: window.tdBench.busy}));
        return {menuMs: menuAt, transferred, timing, stages, settledMs, errors: tab.errors};
    } finally {
        await browser.close();
    }
}

async function main() {
    if (!webRoot || !fs.existsSync(path.join(webRoot, 'tumbledrift.wasm'))) {
        console.error(`web_bench.js: no web build at ${webRoot}: run bash scripts/web.sh first`);
        process.exit(2);
    }
    const folder = h.tempFolder('web-bench');
    const server = await h.startServer({binary, webRoot, folder});
    try {
        const results = [];
        for (let i = 0; i < ROUNDS; i++) results.push(await round(server));
        const unsettled = [];
        for (let i = 0; i < UNSETTLED_ROUNDS; i++) unsettled.push(await round(server, {settle: false, startOnly: true}));
        const errors = results.concat(unsettled).flatMap(r => r.errors);
        if (errors.length) console.error(`the page reported errors:\n  ${errors.join('\n  ')}`);
        const files = fs.readdirSync(webRoot).map(f => `${f} ${(fs.statSync(path.join(webRoot, f)).size / 1048576).toFixed(2)} MB`);
        figure(`first visit download, compressed (${results[0].transferred} bytes; on disk: ${files.join(', ')})`,
               'at most 4 MB', results[0].transferred / 1048576, 'MB', 4);
        const menus = results.map(r => r.menuMs / 1000);
        figure(`navigation to the front page taking keys (median of ${ROUNDS}: ${menus.map(m => m.toFixed(2)).join(', ')} s)`,
               'at most 3.0 s', median(menus), 's', 3.0);
        if (unsettled.length) {
            const times = unsettled.map(r => r.menuMs / 1000);
            figure(`(comparison) the same, loaded at once after the browser's launch, while it still starts (median of ${times.length}: ${times.map(m => m.toFixed(2)).join(', ')} s)`,
                   '-', median(times), 's');
        }
        const frames = results.flatMap(r => r.timing.frames);
        const busy = results.flatMap(r => r.timing.busy);
        const p95 = [...frames].sort((a, b) => a - b)[Math.floor(frames.length * 0.95)];
        figure(`a Hard run in play, 640 x 480: median frame (${frames.length} frames; game's frame function ${median(busy).toFixed(1)} ms median)`,
               'at most 16.7 ms', median(frames), 'ms', 16.7);
        figure('a Hard run in play, 640 x 480: 95th percentile frame', '-', p95, 'ms');
        // Where the start-up goes: each stage's end, the median over the rounds.
        const names = Object.keys(results[0].stages.at);
        const stageMedian = name => median(results.map(r => r.stages.at[name]).filter(v => v !== undefined));
        names.sort((a, b) => stageMedian(a) - stageMedian(b));
        for (const name of names)
            figure(`start-up: ${name}, from navigation (median)`, '-', stageMedian(name), 'ms');
        // The game's own share: the updates it runs before its front page takes keys, at 60 a second.
        const updates = median(results.map(r => r.stages.updatesToFrontPage));
        figure(`start-up: the game's updates until its front page takes keys (${updates}, at 60 a second)`, '-', updates / 60 * 1000, 'ms');
        for (const [i, r] of results.entries()) {
            const k = r.stages.keyTaken;
            console.log(`round ${i + 1}: the browser settled ${r.settledMs} ms after its first page opened, then the game's page was loaded`);
            console.log(`round ${i + 1}: front page shown at update ${k.menuUpdates}; z down at update ${k.keyUpdates} brought the difficulty page at update ${k.difficultyUpdates}`);
            const at = Object.entries(r.stages.at).sort((a, b) => a[1] - b[1]).map(([n, ms]) => `${n} ${ms.toFixed(0)}`);
            console.log(`round ${i + 1}: stages (ms from navigation): ${at.join(', ')}`);
            console.log(`round ${i + 1}: longest loading frames (of ${r.stages.loadingFrames}): ${r.stages.longest.join(', ')}`);
        }
    } finally {
        await server.stop();
        fs.rmSync(folder, {recursive: true, force: true});
    }
}

main().catch(e => {
    console.error(e.stack || String(e));
    process.exit(1);
});
