// Stand-ins the browser suite installs in the page before its scripts (page.addInitScript): a display
// of any refresh rate, and a pad on the Gamepad API. Each function runs in the page, so it uses
// nothing from outside itself.
'use strict';

// A display whose refresh rate the test chooses. Every requestAnimationFrame callback of the page
// runs in one batch per real frame; once window.tdDisplay.start(hz) is called, the batch's timestamp
// and performance.now() (the game's clock) read a virtual clock that moves 1/hz seconds per frame,
// up to a millisecond early or late, so the game sees a display of that rate whatever the machine's.
// Each virtual frame records the game's update count after its callbacks; stall(ms) makes the next
// frame come that much late and returns the index of that frame's record. stop() goes back to the
// real clock (ahead of the virtual one: the game sees one more late frame).
function fakeDisplay() {
    const realFrame = window.requestAnimationFrame.bind(window);
    const realNow = performance.now.bind(performance);
    const d = window.tdDisplay = {
        hz: 0, base: 0, frame: 0, now: 0, frames: [],
        start(hz) {
            this.hz = hz;
            this.base = this.now = realNow();
            this.frame = 0;
            this.frames = [];
        },
        // The next frame comes `ms` late; returns the index its record will have.
        stall(ms) {
            this.base += ms;
            return this.frames.length;
        },
        stop() { this.hz = 0; },
    };
    performance.now = () => (d.hz ? d.now : realNow());
    let queue = [], next = 1;
    const cancelled = new Set();
    window.requestAnimationFrame = cb => {
        queue.push({id: next, cb});
        return next++;
    };
    window.cancelAnimationFrame = id => cancelled.add(id);
    const tick = t => {
        realFrame(tick);
        if (d.hz) {
            d.frame++;
            const jitter = ((d.frame * 7919) % 201 - 100) / 100;
            d.now = d.base + d.frame * 1000 / d.hz + jitter;
        }
        const batch = queue;
        queue = [];
        for (const {id, cb} of batch) {
            if (cancelled.delete(id)) continue;
            try {
                cb(d.hz ? d.now : t);
            } catch (e) {
                setTimeout(() => { throw e; });
            }
        }
        if (d.hz && window.Module && window.Module._tumbledrift_update_count)
            d.frames.push({at: d.now, updates: window.Module._tumbledrift_update_count()});
    };
    realFrame(tick);
}

// One pad in the Gamepad API's standard layout, absent until window.tdPad.connect() (which tells the
// page as a browser does, with a "gamepadconnected" event). tdPad.button(n, down) and
// tdPad.axis(n, value) change its state as a player would.
function fakePad() {
    const buttons = [];
    for (let i = 0; i < 17; i++) buttons.push({pressed: false, touched: false, value: 0});
    const pad = {id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                 timestamp: 0, axes: [0, 0, 0, 0], buttons};
    let connected = false;
    navigator.getGamepads = () => [connected ? pad : null, null, null, null];
    window.tdPad = {
        connect() {
            connected = true;
            const event = new Event('gamepadconnected');
            event.gamepad = pad;
            window.dispatchEvent(event);
        },
        button(n, down) {
            buttons[n] = {pressed: down, touched: down, value: down ? 1 : 0};
            pad.timestamp = performance.now();
        },
        axis(n, value) {
            pad.axes[n] = value;
            pad.timestamp = performance.now();
        },
    };
}

// The standard layout's numbers of what the tests press.
const PAD = {bottom: 0, right: 1, left: 2, top: 3, start: 9, dpadUp: 12, dpadDown: 13, dpadLeft: 14, dpadRight: 15,
             leftStickX: 0};

module.exports = {fakeDisplay, fakePad, PAD};
