// Array<T>: fixed-length collected arrays carrying their element count.
//
// Array<T> is a value holding one pointer to a collected representation.
// Every element type has one shared empty representation (colour 3: never
// marked, moved, freed or counted). Arrays of object or interface pointers
// mark their elements at once when scanned; arrays of numbers and strings
// mark nothing, and an Array<String> releases its strings when it is
// destroyed (by a later allocation, not at the sweep).
#pragma once

#include <type_traits>

#include "runtime/gc.h"
#include "runtime/string.h"

template <class T> class Array;

// Arrays of arrays hold references too (unused by the program, but an inner
// array must not be lost if someone writes one).
template <class T> struct gc_is_array : std::false_type {};
template <class U> struct gc_is_array<Array<U>> : std::true_type {};

template <class T> class Array {
public:
    struct Rep : gc_object {
        int length;

        Rep() : length(0) {}
        explicit Rep(gc_static_tag tag) : gc_object(tag), length(0) {}
        ~Rep() override { t_destroy(length, data()); }
        void mark() override {
            if constexpr (std::is_pointer<T>::value || gc_is_array<T>::value) {
                T* p = data();
                for (int i = 0; i < length; ++i) {
                    gc_mark(p[i]);
                }
            }
        }
        // The elements follow the length directly (aligned for T).
        T* data() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + kDataOffset); }
    };

    // Header and length, then the elements (the length may sit in the
    // header's tail padding, so the elements start at the end of Rep).
    static constexpr int kDataOffset =
        static_cast<int>((sizeof(Rep) + alignof(T) - 1) / alignof(T) * alignof(T));

    static Rep nullRep;

    Array() : rep(&nullRep) {}
    // n elements at their default (0, false, null, the empty string); 0 gives the shared empty array.
    explicit Array(int n) : rep(n > 0 ? create(n) : &nullRep) {
        if (n > 0) t_create(n, rep->data());
    }
    // A new array holding copies of p[0] .. p[n - 1].
    Array(const T* p, int n) : rep(n > 0 ? create(n) : &nullRep) {
        if (n > 0) t_create(n, rep->data(), p);
    }
    explicit Array(Rep* r) : rep(r) {}

    int Length() const { return rep->length; }
    T& operator[](int i) const { return rep->data()[i]; }
    T* begin() const { return rep->data(); }
    T* end() const { return rep->data() + rep->length; }
    bool operator==(const Array& a) const { return rep == a.rep; }
    bool operator!=(const Array& a) const { return rep != a.rep; }

    // A new array of length n with the first min(old, n) elements, the rest
    // at their default. It is marked at once, so it survives the current
    // cycle while the caller stores it.
    Array Resize(int n) const {
        if (n <= 0) return Array();
        int keep = n < rep->length ? n : rep->length;
        Array a(create(n));
        t_create(keep, a.rep->data(), rep->data());
        t_create(n - keep, a.rep->data() + keep);
        gc_mark_object(a.rep);
        return a;
    }

    Rep* rep;

private:
    static Rep* create(int n) {
        void* mem = gc_object_alloc(kDataOffset + n * static_cast<int>(sizeof(T)));
        Rep* r = new (mem) Rep();
        r->length = n;
        return r;
    }
};

template <class T> typename Array<T>::Rep Array<T>::nullRep{gc_static_tag{}};

template <class T> inline void gc_mark(const Array<T>& a) {
    gc_mark_object(a.rep);
}
template <class T> inline void gc_mark_q(const Array<T>& a) {
    gc_mark_q_object(a.rep);
}
template <class T> inline Array<T>& gc_assign(Array<T>& slot, const Array<T>& value) {
    gc_mark_q_object(value.rep);
    slot = value;
    return slot;
}
