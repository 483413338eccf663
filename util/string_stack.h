// Growable stacks of strings: c_Stack2 and c_StringStack, which adds Join.
#pragma once

#include "runtime/runtime.h"

class c_Stack2 : public Object {
public:
    Array<String> m_data;
    int m_length = 0;

    // Filler for slots given up by p_Length and p_Clear: the empty string.
    static String m_NIL;

    c_Stack2* m_new();
    // A stack holding a copy of the whole array.
    c_Stack2* m_new2(Array<String> data);

    int p_Push4(const String& value);
    // Appends values[offset] .. values[offset + count - 1]; nothing for count <= 0.
    int p_Push5(Array<String> values, int offset, int count);
    // Appends values[offset] to the array's end.
    int p_Push6(Array<String> values, int offset);
    // A new array of exactly the elements in use (the shared empty one when none).
    Array<String> p_ToArray();
    int p_Clear();
    // Shrinks (giving up slots to m_NIL) or grows; returns the new length.
    int p_Length(int newLength);
    int p_Length2() { return m_length; }
    String p_Get(int index) { return m_data[index]; }

    void mark() override;
};

class c_StringStack : public c_Stack2 {
public:
    using c_Stack2::m_new2;
    c_StringStack* m_new2();
    // The elements joined with separator between each two.
    String p_Join(const String& separator);
};
