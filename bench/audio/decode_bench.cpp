// Decoding whole files at load time: a 30-second stereo tune as WAV and as Ogg
// Vorbis, and the Ogg decode without LoadOGG's page check, to show what that
// check costs. The files are made with sox and oggenc in a temporary folder.
#include "audio/audio_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

struct Files {
    std::string dir, wav, ogg;
    Files() {
        char tmpl[] = "/tmp/td_audio_bench_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        dir = tmpl;
        wav = dir + "/tune.wav";
        ogg = dir + "/tune.ogg";
        std::string make = "sox -r 44100 -c 2 -n -b 16 -e signed-integer '" + wav +
                           "' synth 30 sine 220-880 sine 330-660 vol 0.5 && oggenc -Q -q 3 -o '" + ogg +
                           "' '" + wav + "'";
        if (system(make.c_str()) != 0) dir.clear();
    }
    ~Files() {
        if (!dir.empty()) (void)system(("rm -rf '" + dir + "'").c_str());
    }
};

Files& files() {
    static Files f;
    return f;
}

void Decode(benchmark::State& state, const std::string& path,
            unsigned char* (*load)(FILE*, int*, int*, int*, int*)) {
    if (files().dir.empty()) {
        state.SkipWithError("could not make the test files (sox, oggenc)");
        return;
    }
    for (auto _ : state) {
        FILE* f = fopen(path.c_str(), "rb");
        int length = 0, channels = 0, format = 0, hertz = 0;
        unsigned char* data = load(f, &length, &channels, &format, &hertz);
        benchmark::DoNotOptimize(data);
        free(data);
        fclose(f);
        state.counters["frames"] = length;
    }
}

void BM_LoadWAV(benchmark::State& state) {
    Decode(state, files().wav, LoadWAV);
}
void BM_LoadOGG(benchmark::State& state) {
    Decode(state, files().ogg, LoadOGG);
}

// stb_vorbis alone, decoding frame by frame into a buffer that is large enough from the start.
unsigned char* DecodeOnly(FILE* f, int* length, int* channels, int* format, int* hertz) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_file(f, 0, &error, nullptr);
    if (!v) return nullptr;
    int c = stb_vorbis_get_info(v).channels;
    size_t capacity = (size_t)c * 44100 * 31;
    short* buffer = (short*)malloc(capacity * sizeof(short));
    size_t fill = 0;
    int frames;
    while ((frames = stb_vorbis_get_frame_short_interleaved(v, c, buffer + fill, (int)(capacity - fill))) >
           0) {
        fill += (size_t)frames * c;
    }
    *length = (int)(fill / c);
    *channels = c;
    *format = 2;
    *hertz = 44100;
    stb_vorbis_close(v);
    return (unsigned char*)buffer;
}

void BM_StbVorbisOnly(benchmark::State& state) {
    Decode(state, files().ogg, DecodeOnly);
}

BENCHMARK(BM_LoadWAV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOGG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StbVorbisOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
