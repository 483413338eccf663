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
                                // The compiler has the whole code now and works on without the
                                // page: the page's blocking calls may come.
                                setTimeout(makeContexts, 0);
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
                // Without a WebGL context the code is never started.
                if (makeContexts()) done(result.instance, result.module);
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

    // The game's audio context, made before the game starts: a page's first audio context waits for
    // the browser to start its audio side (0.3 s and more on a busy machine). The runtime's OpenAL
    // makes its context with "new AudioContext()" (no options); that first call is handed this one.
    // It starts suspended, and the runtime resumes it on the first key press or click, as it would
    // its own.
    function makeAudioContext() {
        var AudioContextType = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextType) return;
        var early = null;
        try {
            early = new AudioContextType();
        } catch (e) {
            return; // the runtime tries again itself, and the game plays silently if that fails too
        }
        var Handing = function(options) {
            if (early && options === undefined) {
                var context = early;
                early = null;
                return context;
            }
            return options === undefined ? new AudioContextType() : new AudioContextType(options);
        };
        Handing.prototype = AudioContextType.prototype;
        if (window.AudioContext) window.AudioContext = Handing;
        else window.webkitAudioContext = Handing;
    }

    // The game's WebGL context, made by the page on the game's canvas with the attributes the game
    // asks for (no alpha, depth, stencil or antialiasing); the game takes it as its own. False when
    // the browser makes none.
    function makeWebGlContext() {
        mark('webgl-asked');
        var gl = canvas.getContext('webgl', {alpha: false, depth: false, stencil: false, antialias: false});
        mark('webgl-made');
        if (!gl) return false;
        // The extensions the runtime enables on the game's context (every one offered but the debug
        // and context-loss ones), enabled here already: the first enabling is slow on the GPU side.
        (gl.getSupportedExtensions() || []).forEach(function(name) {
            if (!/lose_context|debug/.test(name)) gl.getExtension(name);
        });
        mark('webgl-ready');
        Module.preinitializedWebGLContext = gl;
        return true;
    }

    // Both contexts are made once the code has been handed whole to the compiler (which the page
    // feeds, to count the bytes), while it compiles and the data downloads (the page's head asks for
    // both first), and in any case before the code may start. Each call blocks the page while the
    // browser starts a side of its own; the GPU side's start, the longer one on a software
    // renderer, is begun at once by a worker making a context of its own (gpu_warmup.js), so that
    // it runs alongside the downloads and the audio context's making, and the game's own context is
    // then quicker to make.
    var contexts = null;
    function makeContexts() {
        if (contexts === null) {
            makeAudioContext();
            contexts = makeWebGlContext();
            if (!contexts) fail('This browser cannot run Tumbledrift.', 'No WebGL context could be made for the game.');
        }
        return contexts;
    }
    if (typeof Worker === 'function' && typeof OffscreenCanvas === 'function') {
        try {
            new Worker('gpu_warmup.js');
        } catch (e) {
            // Without it the game's context takes longer to make, nothing more.
        }
    }
    var wasmResponse = fetch('tumbledrift.wasm', {credentials: 'same-origin'});
    var script = document.createElement('script');
    script.src = 'tumbledrift.js';
    script.onerror = function() { downloadFailed('The game\'s script did not arrive.'); };
    document.body.appendChild(script);
})();
