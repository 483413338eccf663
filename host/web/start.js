// The browser host's part that runs as JavaScript around the program (linked
// in front of it with --pre-js).
//
// Before the program starts: the saved-files folder /save is an IndexedDB-
// backed folder, read from the browser's storage first, and made the working
// folder, where the program keeps its record. The program starts only once
// the read has finished, so the record it reads is the stored one. The
// page's thread is idle while the browser reads: the memory the game's
// creation and its first loading steps use is made present meanwhile (see
// touchAboveHeap).
//
// When the program ends (F4, or a fatal error): the frames stop, the sound
// stops, input no longer reaches it, and the page is told.
Module['preRun'] = [].concat(Module['preRun'] || [], [function() {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    FS.chdir('/save');
    addRunDependency('td-saved-files');
    FS.syncfs(true, function(error) {
        if (error) console.log('Tumbledrift: the browser storage could not be read (' + error + ')');
        removeRunDependency('td-saved-files');
    });
    touchAboveHeap();
}]);

// The first touch of a page of WebAssembly memory is slow (3 to 5 ms a
// megabyte on a busy machine). The game's creation begins by reading its 22 MB
// world grid, which the allocator places just above the heap's present end,
// to clear it; the loading screen's first steps then write their first
// pictures above the grid. While the page's thread would otherwise wait for
// the browser's storage, one byte of each 4 KiB page of the grid's place is
// read, which makes the pages present as zeros (the grid is only read, and
// stays so), and the memory above it is written with zeros. Nothing lives
// above the heap's end: that memory holds zeros already.
var GRID_PLACE_BYTES = 24 << 20;
var FIRST_PICTURES_BYTES = 12 << 20;
function touchAboveHeap() {
    var start = Module['_tumbledrift_heap_end']();
    var gridEnd = Math.min(HEAPU8.length, start + GRID_PLACE_BYTES);
    var any = 0;
    for (var at = start; at < gridEnd; at += 4096) any |= HEAPU8[at];
    Module['tdTouched'] = any; // kept, so that the reads cannot be left out
    HEAPU8.fill(0, gridEnd, Math.min(HEAPU8.length, gridEnd + FIRST_PICTURES_BYTES));
}

Module['quit'] = function(status, toThrow) {
    if (!Module['tdEnded']) {
        Module['tdEnded'] = true;
        if (Module['pauseMainLoop']) Module['pauseMainLoop']();
        if (typeof GLFW !== 'undefined') GLFW.active = null;
        if (typeof AL !== 'undefined' && AL.currentCtx) AL.currentCtx.audioCtx.suspend();
        console.log('Tumbledrift: the game ended (status ' + status + ')');
        if (Module['onGameEnded']) Module['onGameEnded'](status);
    }
    throw toThrow;
};
