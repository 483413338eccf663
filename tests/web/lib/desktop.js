// The desktop game's own pictures, for comparison with the browser's: the native binary in a private
// Xvfb display and a working folder of its own (no saved record), its window read with ImageMagick's
// import until it shows the screen asked for and two pictures in a row agree (the menu at rest).
'use strict';
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const png = require('./png');

function freeDisplay() {
    for (let n = 90 + (process.pid % 400); ; n++)
        if (!fs.existsSync(`/tmp/.X${n}-lock`) && !fs.existsSync(`/tmp/.X11-unix/X${n}`)) return n;
}

function waitFor(what, test, patienceMs = 90000) {
    const end = Date.now() + patienceMs;
    return new Promise((resolve, reject) => {
        const poll = () => {
            let value;
            try {
                value = test();
            } catch (e) {
                value = null;
            }
            if (value) return resolve(value);
            if (Date.now() > end) return reject(new Error(`desktop game: gave up waiting for ${what}`));
            setTimeout(poll, 50); // polling the display, not synchronising on time
        };
        poll();
    });
}

// The first picture of the desktop game's window for which `accept(picture)` holds.
async function frontPage(binary, accept) {
    const display = `:${freeDisplay()}`;
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'td-desktop-'));
    const xvfb = spawn('Xvfb', [display, '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], {stdio: 'ignore'});
    let game = null;
    const env = {...process.env, DISPLAY: display, ALSOFT_DRIVERS: 'null'};
    try {
        await waitFor('Xvfb', () => execFileSync('xdpyinfo', [], {env, stdio: 'ignore'}) || true);
        game = spawn(path.resolve(binary), [], {cwd: work, env, stdio: 'ignore'});
        const window = await waitFor('the game window', () =>
            execFileSync('xdotool', ['search', '--onlyvisible', '--name', 'Tumbledrift'], {env}).toString().split('\n')[0].trim());
        let last = null;
        return await waitFor('the desktop front page at rest', () => {
            const shot = png.decode(execFileSync('import', ['-window', window, 'png:-'], {env, maxBuffer: 1 << 26}));
            const still = last && accept(shot) && shot.data.equals(last.data);
            last = shot;
            return still && shot;
        });
    } finally {
        if (game) game.kill('SIGKILL');
        xvfb.kill('SIGTERM');
        fs.rmSync(work, {recursive: true, force: true});
    }
}

module.exports = {frontPage};
