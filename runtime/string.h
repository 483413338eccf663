// Strings: immutable UTF-16 text with a shared, reference-counted representation.
//
// Copying a String never copies text; every operation whose result equals an
// operand hands back that operand's representation. The empty string is one
// static representation that is never freed. Strings live outside the
// collector: their memory is owned by reference counts alone, and the counts
// are plain ints, so strings belong to the main thread (deep-copy with
// String(const Char*, int) before handing text to another thread).
#pragma once

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

typedef uint16_t Char;

template <class T> class Array;

class String {
public:
    // One contiguous block: refcount, length, then `length` code units.
    struct Rep {
        int refs;
        int length;
        Char* data() { return reinterpret_cast<Char*>(this + 1); }
        const Char* data() const { return reinterpret_cast<const Char*>(this + 1); }
    };
    static Rep nullRep;

    String() : rep(&nullRep) {}
    String(const String& s) : rep(s.rep) { retain(rep); }
    String(String&& s) noexcept : rep(s.rep) { s.rep = &nullRep; }
    // NUL-terminated 8-bit text, one code unit per byte; null gives the empty string.
    String(const char* s);
    // n bytes, one code unit per byte (Latin-1).
    String(const char* s, int n);
    // n code units copied from p; always a fresh representation when n > 0.
    String(const Char* p, int n);
    // n wide characters, each reduced to one 16-bit code unit.
    String(const wchar_t* p, int n);
    // Decimal text as "%i" formats it.
    explicit String(int n);
    // No number text for floating values is defined; these stop a float
    // from silently turning into its truncated integer text.
    String(float) = delete;
    String(double) = delete;
    ~String() { release(rep); }

    String& operator=(const String& s) {
        retain(s.rep); // take first, then release: self-assignment is safe
        release(rep);
        rep = s.rep;
        return *this;
    }
    String& operator=(String&& s) noexcept {
        if (rep != s.rep) {
            release(rep);
            rep = s.rep;
            s.rep = &nullRep;
        }
        return *this;
    }
    String& operator+=(const String& s) { return *this = *this + s; }

    int Length() const { return rep->length; }
    Char operator[](int i) const { return rep->data()[i]; }
    const Char* Data() const { return rep->data(); }

    bool operator==(const String& s) const;
    bool operator!=(const String& s) const { return !(*this == s); }
    // Code-unit order; shorter first when one is a prefix of the other.
    int Compare(const String& s) const;
    bool operator<(const String& s) const { return Compare(s) < 0; }

    bool StartsWith(const String& s) const;
    bool EndsWith(const String& s) const;
    int Find(const String& s, int start = 0) const;
    int FindLast(const String& s) const;
    bool Contains(const String& s) const { return Find(s, 0) >= 0; }
    int ToInt() const;

    friend String operator+(const String& a, const String& b);
    String Slice(int from) const { return Slice(from, Length()); }
    String Slice(int from, int term) const;
    Array<String> Split(const String& sep) const;
    String Join(const Array<String>& pieces) const;
    String Replace(const String& find, const String& with) const;
    String Trim() const;
    String ToLower() const;
    String ToUpper() const;

    // UTF-8, each code unit on its own (one to three bytes).
    std::string ToUtf8() const;
    // The low 8 bits of each code unit.
    std::string ToLatin1() const;
    // UTF-8 of one to three bytes per unit; any invalid or cut-off sequence
    // makes the whole text read byte for byte (Latin-1) instead.
    static String FromUtf8(const char* p, int n);
    // One code unit of value c.
    static String FromChar(int c);
    // The whole remaining content of f: UTF-16 with a byte-order mark, else
    // UTF-8 (an optional mark skipped) with the Latin-1 fallback.
    static String Load(FILE* f);

    // Representation sharing is observable (and tested): expose identity.
    const Rep* Identity() const { return rep; }
    int RefCount() const { return rep->refs; }

    // A fresh representation of n units with refcount 1, contents unset.
    static String Uninitialised(int n, Char** out);

private:
    explicit String(Rep* r) : rep(r) {}
    static void retain(Rep* r) {
        if (r != &nullRep) ++r->refs;
    }
    static void release(Rep* r);

    Rep* rep;
};

String operator+(const String& a, const String& b);
inline String operator+(const String& a, const char* b) {
    return a + String(b);
}
inline String operator+(const char* a, const String& b) {
    return String(a) + b;
}

// Element routines used by Array<String> (and, generically, every array).
template <class T> inline void t_create(int n, T* p) {
    for (int i = 0; i < n; ++i)
        new (p + i) T();
}
template <class T> inline void t_create(int n, T* p, const T* src) {
    for (int i = 0; i < n; ++i)
        new (p + i) T(src[i]);
}
template <class T> inline void t_destroy(int n, T* p) {
    for (int i = 0; i < n; ++i)
        p[i].~T();
}
