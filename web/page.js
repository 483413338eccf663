// The game's page: checks that the browser can run the game, shows the
// download of the code and data on a progress bar, then hands the canvas to
// the game, whose own loading screen follows. Every failure ends in a
// message on the page instead of a blank canvas.
(function() {
    'use strict';
    var canvas = document.getElementById('canvas');
    var cover = document.getElementById('cover');
    var status = document.getElementById('status');
    var progress = document.getElementById('progress');
    var message = document.getElementById('message');
    var stopped = false;

    // Start-up stages as performance marks (silent; the web benchmark reads them).
    function mark(name) {
        if (window.performance && performance.mark) performance.mark('td-' + name);
    }

    function fail(title, text) {
        if (stopped) return;
        stopped = true;
        cover.hidden = false;
        progress.hidden = true;
        status.textContent = title;
        message.textContent = text;
        message.hidden = false;
        console.log('Tumbledrift: ' + title + ' ' + text);
    }

    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
        fail('This browser cannot run Tumbledrift.', 'It does not support WebAssembly. A current Firefox, Chrome, Edge or Safari does.');
        return;
    }
    if (typeof WebGLRenderingContext === 'undefined') {
        fail('This browser cannot run Tumbledrift.', 'It does not support WebGL, which the game draws with.');
        return;
    }

    // Bytes of the two downloads, code and data, as they arrive.
    var loaded = {wasm: 0, data: 0};
    var total = {wasm: 0, data: 0};
    function showProgress() {
        var all = total.wasm + total.data;
        if (all > 0) progress.value = (loaded.wasm + loaded.data) / all;
        var mb = (loaded.wasm + loaded.data) / 1048576;
        status.textContent = 'Downloading Tumbledrift\u2026 ' + mb.toFixed(1) + ' MB';
    }

    function downloadFailed(what) {
        fail('The game could not be downloaded.', what + ' Check the connection and reload the page.');
    }

    var Module = window.Module = {
        canvas: canvas,
        // The game reads its own pictures and sounds: the browser need not decode them too.
        noImageDecoding: true,
        noAudioDecoding: true,
        print: function(text) { console.log(text); },
        printErr: function(text) { console.warn(text); },
        // The data file's progress comes as "Downloading data... (loaded/total)".
        setStatus: function(text) {
            var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
            if (m) {
                loaded.data = +m[1];
                total.data = +m[2];
                showProgress();
            }
        },
        // The code is fetched here rather than by the runtime, so its bytes count on the bar; it is
        // still compiled while it arrives.
        instantiateWasm: function(imports, done) {
            wasmResponse.then(function(response) {
                if (!response.ok) throw new Error('tumbledrift.wasm: ' + response.status + ' ' + response.statusText);
                total.wasm = +(response.headers.get('Content-Length') || 0);
                var reader = response.body.getReader();
                var counted = new ReadableStream({
                    pull: function(controller) {
                        return reader.read().then(function(step) {
                            if (step.done) {
                                controller.close();
                                return;
                            }
                            loaded.wasm += step.value.length;
                            if (loaded.wasm > total.wasm) total.wasm = loaded.wasm;
                            showProgress();
                            controller.enqueue(step.value);
                        });
                    }
                });
                var wasm = new Response(counted, {headers: {'Content-Type': 'application/wasm'}});
                return WebAssembly.instantiateStreaming(wasm, imports);
            }).then(function(result) {
                mark('code-ready');
                done(result.instance, result.module);
            }, function(error) {
                downloadFailed('The game\'s code did not arrive (' + error.message + ').');
            });
            return {};
        },
        onRuntimeInitialized: function() {
            mark('runtime-ready');
        },
        onGameStarted: function() {
            mark('game-running');
            cover.hidden = true;
            canvas.focus();
        },
        onGameEnded: function(code) {
            if (code === 0) {
                stopped = true;
                cover.hidden = false;
                progress.hidden = true;
                status.textContent = 'The game has ended.';
                message.textContent = 'Reload the page to play again.';
                message.hidden = false;
            } else {
                fail('The game stopped with an error.', 'Reload the page to play again.');
            }
        },
        onAbort: function(what) {
            if (/WebGL|glfwCreateWindow|context/i.test(String(what))) {
                fail('This browser cannot run Tumbledrift.', 'No WebGL context could be made for the game.');
            } else {
                fail('The game stopped with an error.', String(what) + ' Reload the page to play again.');
            }
        }
    };

    // The data file's request fails in a handler of its own, which only the page sees.
    window.addEventListener('error', function(event) {
        var text = String(event.message || '');
        if (/NetworkError|tumbledrift\.data|Not Found/i.test(text)) downloadFailed('The game\'s data did not arrive.');
    });
    // A click on the canvas gives the game the keyboard.
    canvas.addEventListener('mousedown', function() { canvas.focus(); });

    // The browser's audio output is opened now, while the code and data download, by a short muted
    // sound of silence: a page's first audio context otherwise waits for the browser to start its
    // audio side (0.3 to 1 s on a busy machine), and the game makes its context as it starts. Muted
    // playback needs no key press; what the game plays is still held until one, as always.
    function openAudioOutput() {
        var samples = 800; // 0.1 s of 8-bit mono at 8 kHz, in a WAV file
        var wav = new Uint8Array(44 + samples);
        var view = new DataView(wav.buffer);
        var text = function(at, s) {
            for (var i = 0; i < s.length; i++) wav[at + i] = s.charCodeAt(i);
        };
        text(0, 'RIFF');
        view.setUint32(4, 36 + samples, true);
        text(8, 'WAVEfmt ');
        view.setUint32(16, 16, true);
        view.setUint16(20, 1, true);
        view.setUint16(22, 1, true);
        view.setUint32(24, 8000, true);
        view.setUint32(28, 8000, true);
        view.setUint16(32, 1, true);
        view.setUint16(34, 8, true);
        text(36, 'data');
        view.setUint32(40, samples, true);
        wav.fill(128, 44);
        // The sound's address stays valid for the page's life (800 bytes): the player may ask for
        // its bytes again at any time.
        var sound = new Audio(URL.createObjectURL(new Blob([wav], {type: 'audio/wav'})));
        sound.muted = true;
        var playing = sound.play();
        if (playing && playing.catch) playing.catch(function() {});
    }
    if (typeof Audio === 'function' && window.URL && URL.createObjectURL && typeof Blob === 'function') {
        try {
            openAudioOutput();
        } catch (e) {
            // Without it the game's audio context takes longer to make, nothing more.
        }
    }

    // The downloads start first; then the game's WebGL context is made on its canvas, with the
    // attributes the game asks for (no alpha, depth, stencil or antialiasing), while the code and
    // data arrive: making it starts the browser's GPU side, which takes long on a software
    // renderer. The game takes this context as its own.
    var wasmResponse = fetch('tumbledrift.wasm', {credentials: 'same-origin'});
    var script = document.createElement('script');
    script.src = 'tumbledrift.js';
    script.onerror = function() { downloadFailed('The game\'s script did not arrive.'); };
    document.body.appendChild(script);
    mark('webgl-asked');
    var gl = canvas.getContext('webgl', {alpha: false, depth: false, stencil: false, antialias: false});
    mark('webgl-made');
    if (!gl) {
        // The game's script still arrives, but its code is never started.
        Module.instantiateWasm = function() { return {}; };
        fail('This browser cannot run Tumbledrift.', 'No WebGL context could be made for the game.');
        return;
    }
    // The extensions the runtime enables on the game's context (every one offered but the debug and
    // context-loss ones), enabled here already: the first enabling is slow on the GPU side too.
    (gl.getSupportedExtensions() || []).forEach(function(name) {
        if (!/lose_context|debug/.test(name)) gl.getExtension(name);
    });
    mark('webgl-ready');
    Module.preinitializedWebGLContext = gl;
})();
