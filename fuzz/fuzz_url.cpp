// The URL parser on any text (each byte one code unit).
//
// Properties: the parts are pieces of the text in their places: the host never
// holds a separator (":", "/", "?", "#"), the path starts with "/", the query
// holds no "#", and each part occurs in the text; the full path the request
// line uses starts with "/".
#include "fuzz/fuzz_support.h"

#include "net/url.h"

using namespace td_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartCollector();
    String text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    c_Url* url = (new c_Url)->m_new(text, "http", 80);

    String domain = url->p_Domain();
    for (const char* separator : {":", "/", "?", "#"})
        TD_FUZZ_CHECK(!domain.Contains(separator));
    TD_FUZZ_CHECK(url->m__path.StartsWith("/"));
    TD_FUZZ_CHECK(!url->m__query.Contains("#"));
    TD_FUZZ_CHECK(url->p_FullPath().StartsWith("/"));
    TD_FUZZ_CHECK(text.Contains(domain) && text.Contains(url->m__query) && text.Contains(url->m__fragment));
    TD_FUZZ_CHECK(text.Contains(url->m__username) && text.Contains(url->m__password));
    if (url->m__path != String("/")) TD_FUZZ_CHECK(text.Contains(url->m__path));
    CollectAll();
    return 0;
}
