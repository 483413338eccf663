// What the browser's host asks of the page: the root of its file system as
// the program's folder, links opened in a new tab, and saved files committed
// to the page's IndexedDB storage.
#include <emscripten.h>

#include "host/data_path.h"
#include "host/glfw_game.h"
#include "host/decoded_images.h"
#include "host/saved_files.h"

namespace {

// The saved-files folder lives in memory until the page copies it to
// IndexedDB. One copy runs at a time; a save made meanwhile is copied by one
// more run once it ends, so the last save always reaches storage.
// clang-format off
EM_JS(void, WebCommitSavedFiles, (), {
    var commit = Module['tdCommit'] || (Module['tdCommit'] = {running: false, again: false});
    if (commit.running) {
        commit.again = true;
        return;
    }
    var run = function() {
        commit.running = true;
        commit.again = false;
        FS.syncfs(false, function(error) {
            commit.running = false;
            if (error) {
                console.log('Tumbledrift: the record could not be stored in the browser (' + error + ')');
            } else {
                console.log('Tumbledrift: record stored in the browser');
            }
            if (commit.again) run();
        });
    };
    run();
});

EM_JS(void, WebOpenUrl, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
});
// clang-format on

} // namespace

// The packed data folder is placed at /data.
String host_ExecutableFolder() {
    return String();
}

void BBGlfwGame::OpenUrl(String url) {
    WebOpenUrl(url.ToUtf8().c_str());
}

void host_CommitSavedFiles() {
    WebCommitSavedFiles();
}

bool host_CanDecodeAhead() {
    return false;
}
