// The loading sequence's pictures, decoded ahead.
#pragma once

// Queues every picture the loader's steps will load (the font first, then the table in step order) for
// decoding on the worker thread, so that each step finds its pixels ready. Called once the window and
// its graphics exist, when the game is created; without graphics it does nothing.
void PrefetchLoaderPictures();
