// make_sounds <data folder>: synthesizes the effects as 16-bit PCM WAV files
// and the tune, which oggenc (vorbis-tools) encodes to Ogg Vorbis.
#include "tools/data_files.h"
#include "tools/sounds.h"
#include "tools/synth.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace datagen;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    fs::path root = argv[1];
    for (const SoundFile& f : kEffectFiles) {
        fs::path out = root / f.path;
        fs::create_directories(out.parent_path());
        std::vector<float> s = MakeEffect(f.path);
        if (s.empty() || !synth::WriteWav(out.string(), s, 1, synth::kRate)) {
            std::fprintf(stderr, "cannot make %s\n", out.string().c_str());
            return 1;
        }
        std::printf("%s (%.2f s)\n", f.path, double(s.size()) / synth::kRate);
    }

    // The tune goes through a temporary WAV file into oggenc. A fixed stream
    // serial number keeps the output the same from run to run.
    fs::path ogg = root / kTuneFile;
    fs::create_directories(ogg.parent_path());
    std::string tmp = (fs::temp_directory_path() / "td_tune_XXXXXX").string();
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        std::perror("mkstemp");
        return 1;
    }
    close(fd);
    std::vector<float> tune = MakeTune();
    bool ok = synth::WriteWav(tmp, tune, 2, synth::kRate);
    std::string cmd = "oggenc -Q -q 1 --serial 520 -o '" + ogg.string() + "' '" + tmp + "'";
    ok = ok && std::system(cmd.c_str()) == 0;
    fs::remove(tmp);
    if (!ok) {
        std::fprintf(stderr, "cannot make %s (is vorbis-tools installed?)\n", ogg.string().c_str());
        return 1;
    }
    std::printf("%s (%.2f s)\n", kTuneFile, double(tune.size() / 2) / synth::kRate);
    return 0;
}
