// Started by the game's page as it loads: makes a WebGL context of its own,
// off the page's thread, so that the browser starts its GPU side (long on a
// software renderer) while the game's code and data download; the game's own
// context, made on the page afterwards, is then quick to make. Ends at once.
'use strict';
try {
    var canvas = new OffscreenCanvas(1, 1);
    var gl = canvas.getContext('webgl', {alpha: false, depth: false, stencil: false, antialias: false});
    if (gl) {
        (gl.getSupportedExtensions() || []).forEach(function(name) {
            if (!/lose_context|debug/.test(name)) gl.getExtension(name);
        });
    }
} catch (e) {
    // Nothing is lost: the page makes the game's context all the same.
}
close();
