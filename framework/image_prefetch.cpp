// Pictures decoded ahead on a worker thread, handed to the host's image loading.
#include "framework/image_prefetch.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "graphics/graphics.h"
#include "host/data_path.h"
#include "host/decoded_images.h"
#include "host/game.h"
#include "runtime/runtime.h"

namespace {

struct Picture {
    std::string file;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0, channels = 0;
    bool decoded = false; // the worker is done with it (pixels may still be null)
};

// Plain C++ only: the worker never touches collected objects or strings. Never destroyed, so a worker
// still decoding when the program ends finds it in place.
struct Queue {
    std::mutex lock;
    std::condition_variable done;
    std::deque<Picture*> waiting; // not decoded yet, in order
    std::vector<Picture*> unclaimed;
    bool working = false;
};

Queue& TheQueue() {
    static Queue* queue = new Queue;
    return *queue;
}

unsigned char* Decode(const std::string& file, int* w, int* h, int* c) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return nullptr;
    // The host's own reading, bounds and formats included.
    unsigned char* pixels = host_DecodeImageFile(f, w, h, c);
    std::fclose(f);
    return pixels;
}

void Work() {
    Queue& q = TheQueue();
    for (;;) {
        Picture* p;
        {
            std::lock_guard<std::mutex> hold(q.lock);
            if (q.waiting.empty()) {
                q.working = false;
                return;
            }
            p = q.waiting.front();
            q.waiting.pop_front();
        }
        int w = 0, h = 0, c = 0;
        unsigned char* pixels = Decode(p->file, &w, &h, &c);
        {
            std::lock_guard<std::mutex> hold(q.lock);
            p->pixels = pixels;
            p->width = w, p->height = h, p->channels = c;
            p->decoded = true;
        }
        q.done.notify_all();
    }
}

// The host's hook: the pixels of the oldest unclaimed picture of this file, once decoded.
unsigned char* Take(const std::string& file, int* width, int* height, int* channels) {
    Queue& q = TheQueue();
    std::unique_lock<std::mutex> hold(q.lock);
    Picture* p = nullptr;
    for (size_t i = 0; i < q.unclaimed.size(); ++i) {
        if (q.unclaimed[i]->file == file) {
            p = q.unclaimed[i];
            q.unclaimed.erase(q.unclaimed.begin() + static_cast<long>(i));
            break;
        }
    }
    if (!p) return nullptr;
    q.done.wait(hold, [p] { return p->decoded; });
    unsigned char* pixels = p->pixels;
    *width = p->width, *height = p->height, *channels = p->channels;
    delete p;
    return pixels;
}

} // namespace

void zamp_PrefetchImage(const String& path) {
    BBGame* host = BBGame::Game();
    if (!host || !bb_graphics_device) return;
    String file = host->PathToFilePath(bb_data_FixDataPath(path));
    if (file.Length() > 0) zamp_PrefetchImageFile(file.ToUtf8());
}

void zamp_PrefetchImageFile(const std::string& file) {
    if (!host_CanDecodeAhead()) return;
    Picture* p = new Picture;
    p->file = file;
    Queue& q = TheQueue();
    std::lock_guard<std::mutex> hold(q.lock);
    q.waiting.push_back(p);
    q.unclaimed.push_back(p);
    host_TakeDecodedImage = Take;
    if (!q.working) {
        q.working = true;
        std::thread(Work).detach();
    }
}
