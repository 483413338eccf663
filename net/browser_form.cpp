// Percent-encoding a raw request target into its browser form.
#include "net/browser_form.h"

std::string BrowserFormTarget(std::string_view rawTarget) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out(kBrowserFormPath);
    out += '?';
    // Each byte adds at most three characters, so reserving three per byte avoids growing the
    // string again.
    out.reserve(out.size() + 3 * rawTarget.size());
    for (char ch : rawTarget) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsBrowserFormPlain(c)) {
            out += ch;
        } else {
            out += '%';
            // High nibble first, then low: a slash, byte 0x2F, gives %2F.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}
