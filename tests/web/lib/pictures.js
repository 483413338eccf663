// Comparing pictures with the renderer's tolerance (tests/support/picture_compare.h): a colour
// channel may differ by 2, one rounding step for each of the two 8-bit products a drawn pixel goes
// through (vertex colour times texel, then the blend), which two pipelines may round differently; a
// pixel may differ by more only where two rasterizers put an edge one pixel apart, that is when its
// colour (within the same steps) lies in the other picture within one pixel of it, both ways. Pixels
// outside that rule are faults, and counted.
'use strict';

const STEPS = 2;

function close(a, i, b, j) {
    return Math.abs(a[i] - b[j]) <= STEPS && Math.abs(a[i + 1] - b[j + 1]) <= STEPS &&
           Math.abs(a[i + 2] - b[j + 2]) <= STEPS;
}

// True when pixel (x, y) of `a` is within one step of some pixel of `b` in its 3 x 3 neighbourhood.
function nearby(a, b, x, y) {
    const w = a.width, h = a.height;
    for (let dy = -1; dy <= 1; dy++) {
        for (let dx = -1; dx <= 1; dx++) {
            const u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= w || v >= h) continue;
            if (close(a.data, (y * w + x) * 4, b.data, (v * w + u) * 4)) return true;
        }
    }
    return false;
}

// The pixels of `a` and `b` (same size) that differ beyond the tolerance, inside the rectangle
// region = {x, y, w, h} (default: all), and a picture marking them in red over a dimmed `a`.
function compare(a, b, region) {
    if (a.width !== b.width || a.height !== b.height)
        throw new Error(`pictures of different sizes: ${a.width}x${a.height} and ${b.width}x${b.height}`);
    const r = region || {x: 0, y: 0, w: a.width, h: a.height};
    const marked = {width: a.width, height: a.height, data: Buffer.from(a.data)};
    for (let i = 0; i < marked.data.length; i += 4) {
        marked.data[i] >>= 2; marked.data[i + 1] >>= 2; marked.data[i + 2] >>= 2;
    }
    let different = 0;
    for (let y = r.y; y < r.y + r.h; y++) {
        for (let x = r.x; x < r.x + r.w; x++) {
            const i = (y * a.width + x) * 4;
            if (close(a.data, i, b.data, i)) continue;
            if (nearby(a, b, x, y) && nearby(b, a, x, y)) continue;
            different++;
            marked.data[i] = 255; marked.data[i + 1] = 0; marked.data[i + 2] = 0;
        }
    }
    return {different, total: r.w * r.h, marked};
}

// The share of pixels in a rectangle that `test(r, g, b)` accepts.
function share(picture, region, test) {
    let n = 0;
    for (let y = region.y; y < region.y + region.h; y++) {
        for (let x = region.x; x < region.x + region.w; x++) {
            const i = (y * picture.width + x) * 4;
            if (test(picture.data[i], picture.data[i + 1], picture.data[i + 2])) n++;
        }
    }
    return n / (region.w * region.h);
}

// The share of pixels in a rectangle where two pictures differ by more than `step` in some channel.
function changed(a, b, region, step = 24) {
    let n = 0;
    for (let y = region.y; y < region.y + region.h; y++) {
        for (let x = region.x; x < region.x + region.w; x++) {
            const i = (y * a.width + x) * 4;
            if (Math.abs(a.data[i] - b.data[i]) > step || Math.abs(a.data[i + 1] - b.data[i + 1]) > step ||
                Math.abs(a.data[i + 2] - b.data[i + 2]) > step)
                n++;
        }
    }
    return n / (region.w * region.h);
}

module.exports = {compare, share, changed};
