// What the desktop host asks of the operating system: the executable's own
// folder, a URL handed to the desktop's browser, and saved files made durable.
#include <limits.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "host/data_path.h"
#include "host/glfw_game.h"
#include "host/decoded_images.h"
#include "host/saved_files.h"

extern char** environ;

String host_ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n < 0) n = 0;
    // A backslash is an ordinary character of a file name on this system.
    String file = String::FromUtf8(path, static_cast<int>(n));
    int slash = file.FindLast("/");
    // The executable's path always has a folder; without one there is no
    // base to map data paths onto.
    if (slash < 0) std::abort();
    return file.Slice(0, slash);
}

// Hands the URL to the desktop as one argument of xdg-open (never through a
// shell), and reaps the child on a thread of its own so that neither the
// game waits for the browser nor a zombie stays behind.
void BBGlfwGame::OpenUrl(String url) {
    std::string text = url.ToLatin1();
    char program[] = "xdg-open";
    char* args[] = {program, &text[0], nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, args, environ) != 0) return;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

// A saved file was flushed to the disk and renamed into place as it was
// written: nothing is left to do.
void host_CommitSavedFiles() {}

bool host_CanDecodeAhead() {
    return true;
}
