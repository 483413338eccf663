// The score server's reading of the browser form of a submission on any bytes, and the web client's
// encoder on any raw target.
//
// Properties: an accepted form decodes to a score submission's target within the length limit, and
// encoding that target again gives a form that decodes to the same bytes. Any bytes taken as the
// query of a raw target survive the encoder and the reader unchanged, and their form holds nothing a
// browser would rewrite.
#include "fuzz/fuzz_support.h"

#include <string>
#include <string_view>

#include "net/browser_form.h"
#include "server/browser_form.h"
#include "server/submission.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const scoreserver::SubmissionLimits limits;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    scoreserver::BrowserFormOutcome form = scoreserver::DecodeBrowserForm(bytes, limits.max_target_length);
    if (form.ok) {
        TD_FUZZ_CHECK(form.target.size() <= limits.max_target_length);
        TD_FUZZ_CHECK(scoreserver::IsScoresPath(form.target));
        scoreserver::BrowserFormOutcome again =
            scoreserver::DecodeBrowserForm(BrowserFormTarget(form.target), limits.max_target_length);
        TD_FUZZ_CHECK(again.ok && again.target == form.target);
        scoreserver::ParseSubmissionTarget(form.target, limits);
    } else {
        TD_FUZZ_CHECK(!form.reason.empty() && form.target.empty());
    }

    std::string raw = "//Scores.php?";
    raw.append(bytes.substr(0, limits.max_target_length - raw.size()));
    const std::string encoded = BrowserFormTarget(raw);
    for (std::size_t i = sizeof kBrowserFormPath; i < encoded.size(); ++i)
        TD_FUZZ_CHECK(encoded[i] == '%' || IsBrowserFormPlain(static_cast<unsigned char>(encoded[i])));
    scoreserver::BrowserFormOutcome back = scoreserver::DecodeBrowserForm(encoded, limits.max_target_length);
    TD_FUZZ_CHECK(back.ok && back.target == raw);
    return 0;
}
