// The state file's bytes as the host reads them at start: LoadState opens the
// file and decodes it (UTF-16 with a byte-order mark, else UTF-8 with the
// Latin-1 fallback).
//
// Properties: the text never has more code units than the file has bytes, and
// the text written back by SaveState's encoding reads back unchanged (apart
// from a leading U+FEFF, whose encoding is the UTF-8 mark that is skipped).
#include "fuzz/fuzz_support.h"

#include <string>

using namespace td_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BytesHost<BBGame>* host = new BytesHost<BBGame>;
    host->data = data;
    host->size = size;
    String text = host->LoadState();
    TD_FUZZ_CHECK(static_cast<size_t>(text.Length()) <= size);

    std::string saved = text.ToUtf8();
    FILE* f = OpenBytes(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    TD_FUZZ_CHECK(f != nullptr);
    String again = String::Load(f);
    std::fclose(f);
    if (text.Length() == 0 || text[0] != 0xFEFF) TD_FUZZ_CHECK(again == text);
    return 0;
}
