// Growable stacks of object (or interface) references.
//
// The element type lives in a higher module, so this is a template; each
// module names its instantiation (typedef c_StackT<c_DisplayMode> c_Stack;
// typedef c_StackT<c_IAsyncEventSource> c_Stack3;). Both name sets of the
// design are present: p_Push/p_Push2/p_Push3 and p_Push7/p_Push8/p_Push9.
#pragma once

#include "runtime/runtime.h"

template <class T> class c_StackT : public Object {
public:
    Array<T*> m_data;
    int m_length = 0;

    // Filler for slots given up by p_Length and p_Clear.
    static inline T* m_NIL = nullptr;

    c_StackT* m_new() {
        Object::m_new();
        return this;
    }
    // A stack holding a copy of the whole array.
    c_StackT* m_new2(Array<T*> data) {
        Object::m_new();
        gc_assign(m_data, Array<T*>(data.begin(), data.Length()));
        m_length = data.Length();
        return this;
    }

    int p_Push(T* value) {
        if (m_length == m_data.Length()) gc_assign(m_data, m_data.Resize(m_length * 2 + 10));
        gc_assign(m_data[m_length], value);
        ++m_length;
        return 0;
    }
    // Appends values[offset] .. values[offset + count - 1]; nothing for count <= 0.
    int p_Push2(Array<T*> values, int offset, int count) {
        for (int i = 0; i < count; ++i)
            p_Push(values[offset + i]);
        return 0;
    }
    // Appends values[offset] to the array's end.
    int p_Push3(Array<T*> values, int offset) { return p_Push2(values, offset, values.Length() - offset); }
    int p_Push7(T* value) { return p_Push(value); }
    int p_Push8(Array<T*> values, int offset, int count) { return p_Push2(values, offset, count); }
    int p_Push9(Array<T*> values, int offset) { return p_Push3(values, offset); }

    // A new array of exactly the elements in use (the shared empty one when none).
    Array<T*> p_ToArray() { return Array<T*>(m_data.begin(), m_length); }

    int p_Clear() {
        for (int i = 0; i < m_length; ++i)
            gc_assign(m_data[i], m_NIL);
        m_length = 0;
        return 0;
    }
    // Shrinks (giving up slots to m_NIL) or grows; returns the new length.
    int p_Length(int newLength) {
        if (newLength < m_length) {
            for (int i = newLength; i < m_length; ++i)
                gc_assign(m_data[i], m_NIL);
        } else if (newLength > m_data.Length()) {
            int size = m_length * 2 + 10;
            gc_assign(m_data, m_data.Resize(size > newLength ? size : newLength));
        }
        m_length = newLength;
        return m_length;
    }
    int p_Length2() { return m_length; }
    T* p_Get(int index) { return m_data[index]; }

    // Identity of the two objects.
    bool p_Equals(T* a, T* b) { return a == b; }
    bool p_Contains2(T* value) {
        for (int i = 0; i < m_length; ++i) {
            if (p_Equals(m_data[i], value)) return true;
        }
        return false;
    }
    // Removes every occurrence of value, keeping the others in order; returns the new length.
    int p_RemoveEach(T* value) {
        int kept = 0;
        for (int i = 0; i < m_length; ++i) {
            if (p_Equals(m_data[i], value)) continue;
            if (kept != i) gc_assign(m_data[kept], m_data[i]);
            ++kept;
        }
        return p_Length(kept);
    }

    void mark() override { gc_mark_q(m_data); }
};
