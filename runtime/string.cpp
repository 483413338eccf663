// String construction, queries and derived strings.
#include "runtime/string.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "runtime/array.h"

// The shared empty representation: retain and release never touch its count, so it is never freed,
// and its data() has no units to read.
String::Rep String::nullRep = {1, 0};

namespace {

// A fresh representation of n (> 0) units, refcount 1.
String::Rep* allocRep(int n) {
    // Header and units share one malloc block: a 3-unit string takes sizeof(Rep) + 6 bytes.
    // Callers pass n > 0.
    String::Rep* r = static_cast<String::Rep*>(std::malloc(sizeof(String::Rep) + 2 * static_cast<size_t>(n)));
    r->refs = 1;
    r->length = n;
    return r;
}

bool unitsEqual(const Char* a, const Char* b, int n) {
    return std::memcmp(a, b, 2 * static_cast<size_t>(n)) == 0;
}

} // namespace

void String::release(Rep* r) {
    // The empty representation is skipped, so its count stays at 1; any other one is freed when
    // its last String lets go.
    if (r != &nullRep && --r->refs == 0) std::free(r);
}

String String::Uninitialised(int n, Char** out) {
    // For n <= 0 the result is the shared empty string and *out points at its zero units, so
    // nothing may be written through it.
    if (n <= 0) {
        *out = nullRep.data();
        return String();
    }
    Rep* r = allocRep(n);
    *out = r->data();
    return String(r);
}

String::String(const char* s) : String(s, s ? static_cast<int>(std::strlen(s)) : 0) {}

String::String(const char* s, int n) : rep(&nullRep) {
    if (n <= 0) return;
    rep = allocRep(n);
    Char* d = rep->data();
    // Each byte goes through unsigned char, so a byte such as 0xE9 becomes unit 233, not a
    // sign-extended 0xFFE9.
    for (int i = 0; i < n; ++i)
        d[i] = static_cast<unsigned char>(s[i]);
}

String::String(const Char* p, int n) : rep(&nullRep) {
    if (n <= 0) return;
    rep = allocRep(n);
    std::memcpy(rep->data(), p, 2 * static_cast<size_t>(n));
}

String::String(const wchar_t* p, int n) : rep(&nullRep) {
    if (n <= 0) return;
    rep = allocRep(n);
    Char* d = rep->data();
    for (int i = 0; i < n; ++i)
        d[i] = static_cast<Char>(p[i]);
}

String::String(int n) : rep(&nullRep) {
    // Sixteen bytes hold any 32-bit int in "%i" form; the longest, the most negative value, takes
    // 11 characters plus the terminator.
    char buf[16];
    int len = std::snprintf(buf, sizeof buf, "%i", n);
    *this = String(buf, len);
}

String String::FromChar(int c) {
    Char u = static_cast<Char>(c);
    return String(&u, 1);
}

bool String::operator==(const String& s) const {
    if (rep == s.rep) return true;
    return rep->length == s.rep->length && unitsEqual(rep->data(), s.rep->data(), rep->length);
}

int String::Compare(const String& s) const {
    int n = rep->length < s.rep->length ? rep->length : s.rep->length;
    const Char* a = rep->data();
    const Char* b = s.rep->data();
    for (int i = 0; i < n; ++i) {
        // The first differing unit decides; with no difference the length gap does, so "ab"
        // against "abc" gives 2 - 3 = -1.
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    return rep->length - s.rep->length;
}

bool String::StartsWith(const String& s) const {
    return s.rep->length <= rep->length && unitsEqual(rep->data(), s.rep->data(), s.rep->length);
}

bool String::EndsWith(const String& s) const {
    return s.rep->length <= rep->length &&
           unitsEqual(rep->data() + rep->length - s.rep->length, s.rep->data(), s.rep->length);
}

int String::Find(const String& s, int start) const {
    if (start < 0) start = 0;
    const int n = s.rep->length;
    // An empty s matches at once, so Find returns start whenever start <= length; a start past the
    // end finds nothing.
    for (int i = start; i + n <= rep->length; ++i) {
        if (unitsEqual(rep->data() + i, s.rep->data(), n)) return i;
    }
    return -1;
}

int String::FindLast(const String& s) const {
    const int n = s.rep->length;
    // Searches down from the last position where s fits; an empty s gives the length itself.
    for (int i = rep->length - n; i >= 0; --i) {
        if (unitsEqual(rep->data() + i, s.rep->data(), n)) return i;
    }
    return -1;
}

int String::ToInt() const {
    char buf[64];
    // At most 63 units are read, each cut to its low byte; atoi stops at the first non-digit, so
    // "12ab" gives 12 and "ab" gives 0.
    int n = rep->length < 63 ? rep->length : 63;
    for (int i = 0; i < n; ++i)
        buf[i] = static_cast<char>(rep->data()[i] & 0xFF);
    buf[n] = 0;
    return std::atoi(buf);
}

String operator+(const String& a, const String& b) {
    if (a.rep->length == 0) return b;
    if (b.rep->length == 0) return a;
    String::Rep* r = allocRep(a.rep->length + b.rep->length);
    std::memcpy(r->data(), a.rep->data(), 2 * static_cast<size_t>(a.rep->length));
    std::memcpy(r->data() + a.rep->length, b.rep->data(), 2 * static_cast<size_t>(b.rep->length));
    return String(r);
}

String String::Slice(int from, int term) const {
    const int len = rep->length;
    // Negative positions count from the end: on "abcde", Slice(-3, 10) makes from 2 and clamps
    // term to 5, giving "cde".
    if (from < 0) {
        from += len;
        if (from < 0) from = 0;
    } else if (from > len) {
        from = len;
    }
    if (term < 0) {
        term += len;
    } else if (term > len) {
        term = len;
    }
    // A term still at or below from after adjustment, including one that stays negative, gives the
    // empty string.
    if (term <= from) return String();
    if (from == 0 && term == len) return *this;
    return String(rep->data() + from, term - from);
}

Array<String> String::Split(const String& sep) const {
    const int len = rep->length;
    const int seplen = sep.rep->length;
    // An empty separator splits into single units, so an empty string gives an array of length 0.
    if (seplen == 0) {
        Array<String> bits(len);
        for (int i = 0; i < len; ++i)
            bits[i] = String(rep->data() + i, 1);
        return bits;
    }
    // The first pass counts pieces (matches plus one) to size the array; "a,,b" split on "," finds
    // two matches and yields "a", "", "b".
    int count = 1;
    for (int i = Find(sep, 0); i != -1; i = Find(sep, i + seplen))
        ++count;
    Array<String> bits(count);
    if (count == 1) {
        bits[0] = *this;
        return bits;
    }
    int start = 0;
    int k = 0;
    for (int i = Find(sep, 0); i != -1; i = Find(sep, start)) {
        bits[k++] = Slice(start, i);
        start = i + seplen;
    }
    bits[k] = Slice(start, len);
    return bits;
}

String String::Join(const Array<String>& pieces) const {
    const int n = pieces.Length();
    if (n == 0) return String();
    if (n == 1) return pieces[0];
    // This string is the separator between pieces: "," joining "a", "b", "c" needs 2 * 1 + 3 = 5
    // units.
    long long total = static_cast<long long>(n - 1) * rep->length;
    for (int i = 0; i < n; ++i)
        total += pieces[i].Length();
    if (total == 0) return String();
    Rep* r = allocRep(static_cast<int>(total));
    Char* d = r->data();
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            std::memcpy(d, rep->data(), 2 * static_cast<size_t>(rep->length));
            d += rep->length;
        }
        std::memcpy(d, pieces[i].Data(), 2 * static_cast<size_t>(pieces[i].Length()));
        d += pieces[i].Length();
    }
    return String(r);
}

String String::Replace(const String& find, const String& with) const {
    const int flen = find.rep->length;
    if (flen == 0) return *this; // searching for nothing: nothing to replace
    int matches = 0;
    // Matches are counted without overlap, searching again after each one; "aaa" with find "aa"
    // has one match, at 0.
    for (int i = Find(find, 0); i != -1; i = Find(find, i + flen))
        ++matches;
    if (matches == 0) return *this;
    // Each match changes the length by with's length minus find's: replacing "aa" in "aaa" by "X"
    // gives 3 + 1 * (1 - 2) = 2 units, "Xa".
    long long total = rep->length + static_cast<long long>(matches) * (with.rep->length - flen);
    if (total == 0) return String();
    Rep* r = allocRep(static_cast<int>(total));
    Char* d = r->data();
    int start = 0;
    for (int i = Find(find, 0); i != -1; i = Find(find, start)) {
        std::memcpy(d, rep->data() + start, 2 * static_cast<size_t>(i - start));
        d += i - start;
        std::memcpy(d, with.rep->data(), 2 * static_cast<size_t>(with.rep->length));
        d += with.rep->length;
        start = i + flen;
    }
    std::memcpy(d, rep->data() + start, 2 * static_cast<size_t>(rep->length - start));
    return String(r);
}

String String::Trim() const {
    int i = 0;
    int j = rep->length;
    // Units up to 32 count as blank: space and every control unit, including tab and line feed.
    while (i < j && rep->data()[i] <= 32)
        ++i;
    while (j > i && rep->data()[j - 1] <= 32)
        --j;
    if (i == 0 && j == rep->length) return *this;
    return Slice(i, j);
}

namespace {

// Maps every unit; shares the original when nothing changes.
template <class F> String mapUnits(const String& s, F f) {
    const int n = s.Length();
    // Scans until the first unit f changes; only then copies the untouched prefix and maps the
    // rest, so unchanged text keeps its representation.
    for (int i = 0; i < n; ++i) {
        Char c = s[i];
        Char m = static_cast<Char>(f(c));
        if (m == c) continue;
        Char* d;
        String out = String::Uninitialised(n, &d);
        std::memcpy(d, s.Data(), 2 * static_cast<size_t>(i));
        d[i] = m;
        for (int k = i + 1; k < n; ++k)
            d[k] = static_cast<Char>(f(s[k]));
        return out;
    }
    return s;
}

} // namespace

String String::ToLower() const {
    // towlower and towupper follow the LC_CTYPE locale that bb_std_main sets at start-up.
    return mapUnits(*this, [](Char c) { return std::towlower(c); });
}

String String::ToUpper() const {
    return mapUnits(*this, [](Char c) { return std::towupper(c); });
}

std::string String::ToUtf8() const {
    std::string out;
    out.reserve(static_cast<size_t>(rep->length));
    for (int i = 0; i < rep->length; ++i) {
        unsigned u = rep->data()[i];
        // Each unit is encoded on its own: below 0x80 one byte, below 0x800 two (0xE9 becomes 0xC3
        // 0xA9), else three.
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::string String::ToLatin1() const {
    std::string out(static_cast<size_t>(rep->length), '\0');
    for (int i = 0; i < rep->length; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>(rep->data()[i] & 0xFF);
    return out;
}
