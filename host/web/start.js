// The browser host's part that runs as JavaScript around the program (linked
// in front of it with --pre-js).
//
// Before the program starts: the saved-files folder /save is an IndexedDB-
// backed folder, read from the browser's storage first, and made the working
// folder, where the program keeps its record. The program starts only once
// the read has finished, so the record it reads is the stored one. The
// page's thread is idle while the browser reads: the memory the game's
// creation and its first loading steps use is made present meanwhile (see
// tumbledrift_touch_ahead in tambro_game.cpp).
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
    Module['_tumbledrift_touch_ahead']();
}]);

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
