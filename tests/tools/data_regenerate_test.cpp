// The checked-in data folder is what the tools make: every picture and effect
// is regenerated here and compared with the file, so a hand edit or a tool
// change without rebuilding data/ shows up.
#include "data_test_util.h"
#include "tools/data_files.h"
#include "tools/images.h"
#include "tools/sounds.h"
#include "tools/synth.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace datagen;
using namespace datatest;

namespace {

TEST(DataRegenerate, PicturesMatchTheirGenerators) {
    for (const ImageMaker& m : AllImageMakers()) {
        std::vector<unsigned char> made = m.make().ToRgba8();
        Rgba file = LoadRgba(DataPath(m.path));
        ASSERT_TRUE(file.ok()) << m.path;
        ASSERT_EQ(made.size(), file.px.size()) << m.path << " has another size than its generator makes";
        // Allow a step of rounding: the same source on another compiler may round a few pixels differently.
        size_t off = 0;
        for (size_t i = 0; i < made.size(); ++i)
            if (std::abs(int(made[i]) - int(file.px[i])) > 1) ++off;
        EXPECT_LE(off, made.size() / 10000)
            << m.path << " differs from what tools/ makes (run tools/make_data.sh)";
    }
}

TEST(DataRegenerate, EveryDataImageHasAGenerator) {
    for (const ImageFile& f : kImageFiles) {
        bool found = false;
        for (const ImageMaker& m : AllImageMakers())
            found = found || std::string(m.path) == f.path;
        EXPECT_TRUE(found) << f.path;
    }
}

TEST(DataRegenerate, EffectsMatchTheSynthesizer) {
    for (const SoundFile& f : kEffectFiles) {
        std::vector<uint8_t> made = synth::WavBytes(MakeEffect(f.path), 1, synth::kRate);
        std::vector<unsigned char> file = ReadBytes(DataPath(f.path));
        ASSERT_EQ(made.size(), file.size()) << f.path;
        size_t off = 0;
        for (size_t i = 44; i + 1 < made.size(); i += 2) {
            int a = int16_t(made[i] | (made[i + 1] << 8)), b = int16_t(file[i] | (file[i + 1] << 8));
            if (std::abs(a - b) > 1) ++off;
        }
        EXPECT_EQ(off, 0u) << f.path << " differs from what tools/ makes";
    }
}

TEST(DataRegenerate, TuneHasTheSynthesizedLength) {
    std::vector<float> tune = MakeTune();
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(DataPath(kTuneFile).c_str(), &error, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(stb_vorbis_get_info(v).channels, 2);
    EXPECT_EQ(int(stb_vorbis_get_info(v).sample_rate), synth::kRate);
    EXPECT_EQ(stb_vorbis_stream_length_in_samples(v), tune.size() / 2);
    stb_vorbis_close(v);
}

} // namespace
