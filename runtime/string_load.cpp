// Decoding bytes into strings: whole files (String::Load) and UTF-8 text.
#include "runtime/string.h"

#include <vector>

namespace {

// Each byte becomes the code unit of the same value.
String fromLatin1(const unsigned char* p, int n) {
    return String(reinterpret_cast<const char*>(p), n);
}

// UTF-8 limited to one-, two- and three-byte sequences (overlong forms and
// encoded surrogates accepted as they come). Any other lead byte, a missing
// byte at the end or a bad following byte discards the decoding and the
// bytes are read as Latin-1 instead.
String decodeUtf8(const unsigned char* p, int n) {
    std::vector<Char> units;
    units.reserve(static_cast<size_t>(n));
    int i = 0;
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) {
            units.push_back(static_cast<Char>(c));
            i += 1;
        } else if ((c & 0xE0) == 0xC0) {
            if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80) return fromLatin1(p, n);
            units.push_back(static_cast<Char>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F)));
            i += 2;
        } else if ((c & 0xF0) == 0xE0) {
            if (i + 2 >= n || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80) return fromLatin1(p, n);
            units.push_back(
                static_cast<Char>(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)));
            i += 3;
        } else {
            return fromLatin1(p, n);
        }
    }
    return String(units.data(), static_cast<int>(units.size()));
}

// Pairs of bytes from p; an odd last byte is ignored.
String decodeUtf16(const unsigned char* p, int n, bool bigEndian) {
    int count = n / 2;
    Char* d;
    String out = String::Uninitialised(count, &d);
    for (int i = 0; i < count; ++i) {
        unsigned a = p[2 * i];
        unsigned b = p[2 * i + 1];
        d[i] = static_cast<Char>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return out;
}

} // namespace

String String::FromUtf8(const char* p, int n) {
    if (n <= 0) return String();
    return decodeUtf8(reinterpret_cast<const unsigned char*>(p), n);
}

String String::Load(FILE* f) {
    std::vector<unsigned char> buf;
    unsigned char block[4096];
    for (;;) {
        size_t got = std::fread(block, 1, sizeof block, f);
        buf.insert(buf.end(), block, block + got);
        if (got < sizeof block) break;
    }
    const int n = static_cast<int>(buf.size());
    const unsigned char* p = buf.data();
    if (n == 0) return String();
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) return decodeUtf16(p + 2, n - 2, true);
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) return decodeUtf16(p + 2, n - 2, false);
    if (n > 2 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return FromUtf8(reinterpret_cast<const char*>(p + 3), n - 3);
    return FromUtf8(reinterpret_cast<const char*>(p), n);
}
