// Growable stacks of strings.
#include "util/string_stack.h"

// Written into slots past the length so that they drop their old strings.
String c_Stack2::m_NIL;

c_Stack2* c_Stack2::m_new() {
    Object::m_new();
    return this;
}

c_Stack2* c_Stack2::m_new2(Array<String> data) {
    Object::m_new();
    gc_assign(m_data, Array<String>(data.begin(), data.Length()));
    m_length = data.Length();
    return this;
}

int c_Stack2::p_Push4(const String& value) {
    // When full, grows to twice the length plus 10: 0 slots become 10, then 30, then 70.
    if (m_length == m_data.Length()) gc_assign(m_data, m_data.Resize(m_length * 2 + 10));
    m_data[m_length] = value;
    ++m_length;
    return 0;
}

int c_Stack2::p_Push5(Array<String> values, int offset, int count) {
    for (int i = 0; i < count; ++i)
        p_Push4(values[offset + i]);
    return 0;
}

int c_Stack2::p_Push6(Array<String> values, int offset) {
    return p_Push5(values, offset, values.Length() - offset);
}

Array<String> c_Stack2::p_ToArray() {
    return Array<String>(m_data.begin(), m_length);
}

int c_Stack2::p_Clear() {
    for (int i = 0; i < m_length; ++i)
        m_data[i] = m_NIL;
    m_length = 0;
    return 0;
}

int c_Stack2::p_Length(int newLength) {
    if (newLength < m_length) {
        for (int i = newLength; i < m_length; ++i)
            m_data[i] = m_NIL;
    } else if (newLength > m_data.Length()) {
        // Grows to the larger of doubled-plus-ten and the request; for example, at length 4,
        // asking for 40 gives 40 slots and asking for 15 gives 18.
        int size = m_length * 2 + 10;
        gc_assign(m_data, m_data.Resize(size > newLength ? size : newLength));
    }
    m_length = newLength;
    return m_length;
}

void c_Stack2::mark() {
    gc_mark_q(m_data);
}

c_StringStack* c_StringStack::m_new2() {
    c_Stack2::m_new();
    return this;
}

// Joins only the m_length elements in use, through the exact-size copy that p_ToArray returns.
String c_StringStack::p_Join(const String& separator) {
    return separator.Join(p_ToArray());
}
