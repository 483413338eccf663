// The game's web build in a real Chromium against a real tumbledrift-scores started here with
// --web-root on the build. Each case is one ctest entry:
//
//   node browser_suite.js CASE
//
// Environment: TD_SCORES_BINARY (the server), TD_WEB_ROOT (the folder the web build leaves to serve),
// TD_GAME_BINARY (the desktop game, for its pictures of the same screens; optional),
// TD_WEB_SHOTS (a folder to keep the pictures in, for a person to look at). Exits 77 (skipped) with
// the reason when the web build is absent. Every wait is on what the page shows or says.
'use strict';
const fs = require('fs');
const {execFileSync} = require('child_process');
const path = require('path');
const h = require('./lib/harness');
const pictures = require('./lib/pictures');
const desktop = require('./lib/desktop');
const {fakeDisplay, fakePad, PAD} = require('./lib/page_fakes');

const SKIP = 77;
const webRoot = process.env.TD_WEB_ROOT;
const serverBinary = process.env.TD_SCORES_BINARY;
const shots = process.env.TD_WEB_SHOTS;

// Regions of the 640 x 480 picture.
const FULL = {x: 0, y: 0, w: 640, h: 480};
const NAME_LINE = {x: 160, y: 338, w: 300, h: 28}; // the front page's "Name - ..." line
const LEFT_QUARTER = {x: 0, y: 120, w: 160, h: 240}; // where the online board slides in
const MENU_ITEMS = {x: 160, y: 300, w: 200, h: 170};

function check(condition, message) {
    if (!condition) throw new Error(message);
}

// The front page: the title in its orange and the white menu text on the left below it.
function isFrontPage(p) {
    const title = pictures.share(p, {x: 180, y: 85, w: 280, h: 50}, (r, g, b) => r > 200 && g > 120 && b < 110);
    const text = pictures.share(p, {x: 168, y: 310, w: 160, h: 20}, (r, g, b) => r > 235 && g > 235 && b > 235);
    return title > 0.1 && text > 0.08;
}

// The game running in the page: the server, the browser (a persistent profile when given) and the
// page at /play/ with its console, waiting until the game says it runs.
class Session {
    static async open(server, profile) {
        const s = new Session();
        s.server = server;
        s.browser = await h.launch({profile});
        s.tab = await h.openPage(s.browser.context);
        await s.tab.page.addInitScript(holdLoadingScreen);
        await s.tab.page.addInitScript(fakeDisplay);
        await s.tab.page.addInitScript(fakePad);
        return s;
    }
    get page() { return this.tab.page; }
    async load() {
        this.tab.said.length = 0;
        await this.page.goto(`${this.server.url}/play/`);
        await h.saidLine(this.tab, /^Tumbledrift: the game is running/);
    }
    // The front page once at rest (two pictures in a row the same), focused for keys.
    async menu() {
        let last = null;
        const p = await h.until('the front page at rest', async () => {
            const shot = await h.canvasPicture(this.page);
            const still = last && isFrontPage(shot) && shot.data.equals(last.data);
            last = shot;
            return still && shot;
        }, this.page);
        await this.page.locator('#canvas').focus();
        return p;
    }
    press(key, hold) { return h.press(this.page, key, hold); }
    tap(key) { return h.tap(this.page, key); }
    // A pad button held over a few of the game's updates, then released.
    async padPress(button, holdFrames = 4) {
        await this.page.evaluate(n => window.tdPad.button(n, true), button);
        await h.frames(this.page, holdFrames);
        await this.page.evaluate(n => window.tdPad.button(n, false), button);
        await h.frames(this.page, holdFrames);
    }
    picture() { return h.canvasPicture(this.page); }
    // Waits until the picture in `region` differs from `before` (by a share of its pixels).
    changedFrom(before, region, what, least = 0.05) {
        return h.until(what, async () => {
            const now = await this.picture();
            return pictures.changed(before, now, region) > least && now;
        }, this.page);
    }
    // The level slid in (most of the picture changed from `before`) and came to rest (two pictures ten
    // frames apart nearly the same: only the clouds and spinners move), the bird waiting on the start
    // block: its picture.
    levelAtRest(before, what) {
        let last = null;
        return h.until(what, async () => {
            const p = await this.picture();
            const rest = last && pictures.changed(last, p, FULL) < 0.01;
            last = p;
            if (rest && pictures.changed(before, p, FULL) > 0.3) return p;
            await h.frames(this.page, 8);
            return null;
        }, this.page);
    }
    // Waits until the bird is seen in flight: its yellow more than 12 pixels from any yellow of the
    // level at rest, doing `act` (a flap) before each look.
    birdMoved(rest, what, act) {
        return h.until(what, async () => {
            await act();
            const p = await this.picture();
            const bird = birdSeenAwayFrom(p, rest);
            return bird && bird.away > 12 && {p, bird};
        }, this.page);
    }
    noErrors() {
        check(this.tab.errors.length === 0, `the page reported errors:\n  ${this.tab.errors.join('\n  ')}`);
    }
    close() { return this.browser.close(); }
}

// Runs in the page before its scripts: when asked (window.tdHoldLoading), the game's frames stop a
// few frames after it starts, so that its loading screen can be looked at, until tdReleaseLoading().
function holdLoadingScreen() {
    const log = console.log;
    console.log = function(...args) {
        log.apply(console, args);
        if (!window.tdHoldLoading || !/^Tumbledrift: the game is running/.test(String(args[0]))) return;
        let n = 0;
        const step = () => {
            if (++n < 6) return requestAnimationFrame(step);
            window.Module.pauseMainLoop();
            window.tdLoadingHeld = true;
        };
        requestAnimationFrame(step);
    };
    window.tdReleaseLoading = () => window.Module.resumeMainLoop();
}

async function withServer(name, body) {
    const folder = h.tempFolder(name);
    const server = await h.startServer({binary: serverBinary, webRoot, folder});
    try {
        await body(server, folder);
    } finally {
        await server.stop();
        fs.rmSync(folder, {recursive: true, force: true});
    }
}

const cases = {
    // The page loads, shows the game's loading screen, then its front page, which takes keys; both
    // compared with the desktop game's pictures. On a 120 or 144 Hz display the game keeps its 60
    // updates a second and its catch-up rule. A pad in the Gamepad API's standard layout moves the
    // menu's selection, starts a run and flaps the bird, as the README's pad column says.
    async LoadingScreenMenuDisplayRatesAndPad() {
        await withServer('load', async server => {
            const s = await Session.open(server);
            try {
                await s.page.addInitScript(() => { window.tdHoldLoading = true; });
                await s.load();
                await h.until('the loading screen held', () => s.page.evaluate(() => window.tdLoadingHeld), s.page);
                const loading = await s.picture();
                h.keep(shots, 'loading-screen', loading);
                check(!isFrontPage(loading), 'the first frames show the front page, not the loading screen');
                const lit = pictures.share(loading, FULL, (r, g, b) => r + g + b > 60);
                check(lit > 0.02, `the loading screen is black (${(lit * 100).toFixed(1)}% lit)`);
                await s.page.evaluate(() => window.tdReleaseLoading());
                const menu = await s.menu();
                h.keep(shots, 'front-page', menu);
                await compareWithDesktop(menu, loading);
                for (const hz of [120, 144]) await checkDisplayRate(s, hz);
                // The front page takes keys: "Start Game" leads to the difficulty page.
                await s.press('z');
                const difficulty = await s.changedFrom(menu, MENU_ITEMS, 'the difficulty page after z');

                // The pad, plugged in now: the d-pad moves the selection up to "Easy", the bottom
                // face button chooses it, and with the left stick right it flaps the bird away.
                await s.page.evaluate(() => window.tdPad.connect());
                await s.padPress(PAD.dpadUp);
                const easy = await s.changedFrom(difficulty, MENU_ITEMS, 'the selection moved by the d-pad');
                await s.padPress(PAD.bottom);
                const level = await s.levelAtRest(easy, 'the level at rest after the pad chose');
                h.keep(shots, 'level-by-pad', level);
                await s.page.evaluate(n => window.tdPad.axis(n, 1), PAD.leftStickX);
                const moved = await s.birdMoved(level, 'the bird to move with the pad', () => s.padPress(PAD.bottom, 6));
                await s.page.evaluate(n => window.tdPad.axis(n, 0), PAD.leftStickX);
                h.keep(shots, 'bird-moved-by-pad', moved.p);
                console.log(`the pad flew the bird to (${moved.bird.x.toFixed(0)}, ${moved.bird.y.toFixed(0)})`);
                s.noErrors();
            } finally {
                await s.close();
            }
        });
    },

    // Real key presses start a run and move the bird; the audio context runs after the first key and
    // the run's tune plays; F11 enters the browser's full screen and leaves it.
    async KeysPlayAndSoundAndFullScreen() {
        await withServer('play', async server => {
            const s = await Session.open(server);
            try {
                await s.load();
                const audioState = () => s.page.evaluate(() =>
                    typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none');
                const menu = await s.menu();
                await s.press('z'); // "Start Game": the difficulty page
                await h.until('the audio context to run after the first key',
                              async () => (await audioState()) === 'running', s.page);

                const page = await s.changedFrom(menu, MENU_ITEMS, 'the difficulty page');
                await s.press('ArrowUp'); // "Easy"
                await s.press('z');
                // The level slides in and the bird waits on the start block.
                const level = await s.levelAtRest(page, 'the level at rest');
                h.keep(shots, 'level', level);
                // A run plays the game's tune.
                await h.until('the tune to play', () => s.page.evaluate(tunePlaying), s.page);
                // Right held with flaps: the bird leaves where it stood.
                await s.page.keyboard.down('ArrowRight');
                const moved = await s.birdMoved(level, 'the bird to move', () => s.press('z', 6));
                await s.page.keyboard.up('ArrowRight');
                h.keep(shots, 'bird-moved', moved.p);
                check(moved, 'the bird did not move');

                // F11 enters and leaves; left by the browser, the game follows, so that one F11
                // enters again. Headless Chromium has no browser frame to act on Escape: the page's
                // own exit stands for it (both end in the same full-screen change).
                const fullScreen = () => s.page.evaluate(() => !!document.fullscreenElement);
                const windowed = () => s.page.evaluate(() =>
                    !document.fullscreenElement && document.getElementById('canvas').width === 640);
                await s.press('F11');
                await h.until('full screen', fullScreen, s.page);
                await s.press('F11');
                await h.until('full screen left', windowed, s.page);
                await s.press('F11');
                await h.until('full screen again', fullScreen, s.page);
                const said = s.tab.said.length;
                await s.page.evaluate(() => document.exitFullscreen());
                await h.until('the game back at 640 x 480 after the browser left full screen', windowed, s.page);
                await h.until('the game told that the browser left full screen',
                              () => s.tab.said.slice(said).some(l => /^Tumbledrift: full screen left/.test(l)), s.page);
                await s.press('F11');
                await h.until('full screen with one F11 after the browser left it', fullScreen, s.page);
                await s.press('F11');
                await h.until('full screen left by F11 once more', windowed, s.page);
                s.noErrors();
            } finally {
                await s.close();
            }
        });
    },

    // A name typed with keys and a finished run reach the server, the online board appears on the
    // difficulty page, and the record survives a reload and a browser restart.
    async NameAndRunReachTheServerAndTheRecordStays() {
        await withServer('scores', async (server, folder) => {
            const profile = path.join(folder, 'profile');
            let s = await Session.open(server, profile);
            let front;
            try {
                // Local bests from earlier runs and no name yet, put in the page's storage as the
                // game would have left them; the game reads them on the next load.
                await s.load();
                await s.menu();
                const record = execFileSync(process.env.TD_RECORD_WITH_BESTS).toString('latin1');
                await s.page.evaluate(text => new Promise((resolve, reject) => {
                    FS.writeFile('.tambrostate', text);
                    FS.syncfs(false, e => (e ? reject(e) : resolve()));
                }), record);
                await s.load();
                const fresh = await s.menu();
                await s.press('z');
                const without = await s.changedFrom(fresh, MENU_ITEMS, 'the difficulty page');
                h.keep(shots, 'difficulty-without-online-board', without);
                await s.press('x');
                await s.changedFrom(without, MENU_ITEMS, 'the front page again');

                // The name entry: up on the first box, four boxes on, down, Enter. Each character
                // step is a tap, so that no key is held into the entry's repeat.
                await s.press('ArrowDown');
                await s.press('z');
                await s.tap('ArrowUp');
                for (let i = 0; i < 4; i++) await s.tap('ArrowRight');
                await s.tap('ArrowDown');
                h.keep(shots, 'name-entry', await s.picture());
                await s.press('Enter');
                await h.saidLine(s.tab, /^Tumbledrift: record stored in the browser/, 'the record stored');
                // "Name" became "Oame9" (up on the first box, four boxes on, down on the space).
                const boards = await h.until('the name and bests on the server', async () => {
                    // Asked every twenty frames, well inside the server's rate limit.
                    await h.frames(s.page, 20);
                    const answer = await h.get(`${server.url}/scores.json`);
                    if (answer.status !== 200) return null;
                    const json = JSON.parse(answer.body.toString());
                    return json.boards.every(b => b.entries.length > 0) && json.boards;
                });
                const seen = boards.map(b => `${b.entries[0].name.trim()}=${b.entries[0].score}`).join(' ');
                check(seen === 'Oame9=4321 Oame9=5210 Oame9=777', `the server's boards: ${seen}`);

                // The difficulty page now has the online board.
                await s.press('ArrowUp');
                front = await s.picture();
                await s.press('z');
                const withBoard = await h.until('the online board on the difficulty page', async () => {
                    const p = await s.picture();
                    return pictures.changed(without, p, LEFT_QUARTER) > 0.1 && p;
                }, s.page);
                h.keep(shots, 'difficulty-with-online-board', withBoard);

                // A run on Easy, quit from the pause menu: a finished run, sent again.
                const before = server.log().split('\n').filter(l => / 200 .*recorded/.test(l)).length;
                await s.press('ArrowUp');
                await s.press('z');
                await s.levelAtRest(withBoard, 'the level');
                await s.press('Escape');
                await s.press('ArrowUp');
                await s.press('z');
                await h.until('the finished run at the server', () =>
                    server.log().split('\n').filter(l => / 200 .*recorded/.test(l)).length > before);
                s.noErrors();
            } finally {
                await s.close();
            }

            // The same profile after a reload and after the browser's restart: the name is there.
            const nameLine = front;
            for (const step of ['reload', 'restart']) {
                s = await Session.open(server, profile);
                try {
                    await s.load();
                    if (step === 'reload') await s.load();
                    const again = await s.menu();
                    h.keep(shots, `front-page-after-${step}`, again);
                    const diff = pictures.compare(nameLine, again, NAME_LINE);
                    check(diff.different < NAME_LINE.w * NAME_LINE.h * 0.02,
                          `after a ${step} the front page's name line differs (${diff.different} pixels)`);
                    s.noErrors();
                } finally {
                    await s.close();
                }
            }
        });
    },

    // A damaged record in the browser's storage is not trusted: the game starts as on a first visit.
    async DamagedRecordIsNotTrusted() {
        await withServer('damaged', async (server, folder) => {
            const profile = path.join(folder, 'profile');
            let s = await Session.open(server, profile);
            let fresh, named;
            try {
                await s.load();
                fresh = await s.menu();
                await s.press('ArrowDown');
                await s.press('z');
                await s.tap('ArrowUp');
                await s.tap('ArrowDown');
                await s.press('Enter');
                await h.saidLine(s.tab, /^Tumbledrift: record stored in the browser/, 'the record stored');
                named = await s.changedFrom(fresh, NAME_LINE, 'the entered name on the front page', 0.01);
                // Damage the stored record in place: every tenth byte changed, then stored.
                await s.page.evaluate(() => new Promise((resolve, reject) => {
                    const bytes = FS.readFile('.tambrostate');
                    for (let i = 0; i < bytes.length; i += 10) bytes[i] ^= 0x5a;
                    FS.writeFile('.tambrostate', bytes);
                    FS.syncfs(false, e => (e ? reject(e) : resolve()));
                }));
                s.noErrors();
            } finally {
                await s.close();
            }
            s = await Session.open(server, profile);
            try {
                await s.load();
                const after = await s.menu();
                h.keep(shots, 'front-page-after-damage', after);
                const asFresh = pictures.compare(fresh, after, NAME_LINE).different;
                const asNamed = pictures.compare(named, after, NAME_LINE).different;
                check(asFresh < asNamed, `the damaged record's name was trusted (${asFresh} vs ${asNamed})`);
                s.noErrors();
            } finally {
                await s.close();
            }
        });
    },
};

// In the page: whether an OpenAL source is playing a buffer longer than ten seconds (the tune; the
// effects are short).
function tunePlaying() {
    if (typeof AL === 'undefined' || !AL.currentCtx) return false;
    return Object.values(AL.currentCtx.sources).some(src => src && src.state === 0x1012 &&
        src.bufQueue.some(b => b && b.audioBuf && b.audioBuf.duration > 10));
}

// On a display of `hz` (the page's virtual clock): 60 updates a second of the game's clock, never two
// in one frame while frames come on time; a frame three updates late runs the three it owes, one ten
// updates late runs four and the schedule starts afresh (the desktop's catch-up rule).
async function checkDisplayRate(s, hz) {
    const frames = async n => {
        const start = await s.page.evaluate(() => window.tdDisplay.frames.length);
        await h.until(`${n} frames at ${hz} Hz`, () => s.page.evaluate(k => window.tdDisplay.frames.length >= k, start + n),
                      s.page);
        return s.page.evaluate(([a, b]) => window.tdDisplay.frames.slice(a, b), [start, start + n]);
    };
    await s.page.evaluate(rate => window.tdDisplay.start(rate), hz);
    await frames(2); // the schedule restarts after the clock's jump
    const steady = await frames(Math.round(hz * 1.5));
    const span = (steady[steady.length - 1].at - steady[0].at) / 1000;
    const made = steady[steady.length - 1].updates - steady[0].updates;
    check(Math.abs(made - 60 * span) <= 1.5, `${made} updates in ${span.toFixed(3)} s at ${hz} Hz (60 a second expected)`);
    const doubled = steady.findIndex((f, i) => i > 0 && f.updates - steady[i - 1].updates > 1);
    check(doubled < 0, `two updates in one frame at ${hz} Hz (frame ${doubled})`);
    for (const [periods, owed] of [[3, [3, 4]], [10, [4, 4]]]) {
        await frames(2);
        const at = await s.page.evaluate(ms => window.tdDisplay.stall(ms), periods * 1000 / 60);
        await h.until(`the late frame at ${hz} Hz`, () => s.page.evaluate(k => window.tdDisplay.frames.length > k, at), s.page);
        const [before, late] = await s.page.evaluate(k => window.tdDisplay.frames.slice(k - 1, k + 1), at);
        const ran = late.updates - before.updates;
        check(ran >= owed[0] && ran <= owed[1],
              `a frame ${periods} updates late at ${hz} Hz ran ${ran} updates (${owed.join(' to ')} expected)`);
    }
    const after = await frames(hz);
    const again = after[after.length - 1].updates - after[0].updates;
    const againSpan = (after[after.length - 1].at - after[0].at) / 1000;
    check(Math.abs(again - 60 * againSpan) <= 1.5, `after the late frames ${again} updates in ${againSpan.toFixed(3)} s at ${hz} Hz`);
    await s.page.evaluate(() => window.tdDisplay.stop());
    console.log(`${hz} Hz display: ${made} updates in ${span.toFixed(3)} s, late frames caught up`);
}

// The bird's yellow seen somewhere new: the largest patch of touching yellow pixels where `rest` had
// none, between the score line and the blocks on the ground (the start block, where the bird waits,
// and the goal, whose squares flicker), as its centre and size, with how far it lies from any yellow
// of `rest` (the bird at rest, the hazards' cores); null when none shows.
function birdSeenAwayFrom(p, rest) {
    const w = p.width, top = 48, bottom = 416;
    const yellow = (d, k) => d[k * 4] > 200 && d[k * 4 + 1] > 150 && d[k * 4 + 2] < 120;
    const seen = new Uint8Array(w * bottom);
    const fresh = k => yellow(p.data, k) && !yellow(rest.data, k);
    let best = null;
    for (let start = top * w; start < seen.length; start++) {
        if (seen[start] || !fresh(start)) continue;
        let n = 0, sx = 0, sy = 0;
        const stack = [start];
        seen[start] = 1;
        while (stack.length) {
            const k = stack.pop(), x = k % w, y = (k - x) / w;
            n++; sx += x; sy += y;
            for (let v = y - 1; v <= y + 1; v++) {
                for (let u = x - 1; u <= x + 1; u++) {
                    const j = v * w + u;
                    if (u >= 0 && u < w && v >= top && v < bottom && !seen[j] && fresh(j)) { seen[j] = 1; stack.push(j); }
                }
            }
        }
        if (!best || n > best.n) best = {x: sx / n, y: sy / n, n};
    }
    if (!best || best.n < 15) return null;
    let away = Infinity;
    for (let y = top; y < p.height; y++) {
        for (let x = 0; x < w; x++) {
            if (yellow(rest.data, y * w + x)) away = Math.min(away, Math.hypot(x - best.x, y - best.y));
        }
    }
    return {...best, away};
}

// The desktop game's pictures of the same screens, made here under Xvfb when its binary is given.
async function compareWithDesktop(menu, loading) {
    if (!process.env.TD_GAME_BINARY) {
        console.log('no desktop game given (TD_GAME_BINARY): pictures not compared with it');
        return;
    }
    const ref = await desktop.frontPage(process.env.TD_GAME_BINARY, isFrontPage);
    h.keep(shots, 'desktop-front-page', ref);
    const diff = pictures.compare(menu, ref, FULL);
    h.keep(shots, 'front-page-differences', diff.marked);
    console.log(`front page against the desktop game: ${diff.different} of ${diff.total} pixels beyond the tolerance`);
    // SwiftShader samples a few scaled sprites' texel edges otherwise than Mesa (seen: 124 isolated
    // pixels, at the flying bird's speed lines and the grass's leaves); a stray pixel in a thousand is
    // allowed beside the renderer's tolerance, anything more is a fault.
    check(diff.different <= diff.total / 1000,
          `the front page differs from the desktop game's in ${diff.different} pixels (marked in front-page-differences.png)`);
}

async function main() {
    const name = process.argv[2];
    if (!cases[name]) {
        console.error(`usage: node browser_suite.js CASE (one of ${Object.keys(cases).join(', ')})`);
        process.exit(2);
    }
    if (!webRoot || !fs.existsSync(path.join(webRoot, 'tumbledrift.wasm'))) {
        console.log(`SKIPPED: no web build at ${webRoot || '(TD_WEB_ROOT unset)'}: run bash scripts/web.sh first`);
        process.exit(SKIP);
    }
    check(serverBinary && fs.existsSync(serverBinary), `no score server binary at ${serverBinary}`);
    await cases[name]();
    console.log(`${name}: passed`);
}

main().catch(e => {
    console.error(e.stack || String(e));
    process.exit(1);
});
