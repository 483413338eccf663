// The loader's pictures decoded ahead of their steps.
//
// Decoding a picture takes most of its load (the 2048 x 2048 menu picture alone takes longer than
// several updates). The loader queues every picture of its table at its first step; one worker thread
// decodes them in that order while the loading screen runs, and the image load of each step takes the
// pixels of its file (waiting for them if the worker is not there yet) instead of decoding them itself.
// Which picture lands in which slot at which step does not change; a file that cannot be read or
// decoded ahead is read as usual by its step. Where the host runs no worker threads (the browser),
// nothing is queued and every step decodes its own picture.
#pragma once

#include <string>

class String;

// Queues the picture at path (a data path such as zamp_ImagePath gives) for decoding, when a window
// and its graphics exist; the same file queued twice is decoded twice, once for each load.
void zamp_PrefetchImage(const String& path);

// The same for a file already resolved to its place on disk, whether or not a window exists.
void zamp_PrefetchImageFile(const std::string& file);
