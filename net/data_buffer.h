// Data buffers: fixed-size blocks of raw bytes owned by a collected object.
// Sockets send from and receive into them; the HTTP client encodes its
// request into them and decodes the response from them.
#pragma once

#include "runtime/runtime.h"

class BBThread;

class BBDataBuffer : public Object {
public:
    // The bytes (general heap, owned here), or null while the buffer holds none.
    signed char* _data = nullptr;
    int _length = 0;

    ~BBDataBuffer() override;

    // Adopts memory (malloc'd), or allocates length bytes when it is null;
    // false if the buffer already holds memory.
    bool _New(int length, void* memory = nullptr);
    // The whole file through the host's LoadData; false if the buffer already
    // holds memory or the file could not be read.
    bool _Load(String path);
    // _Load for a worker thread's body: the path is deep-copied first, and on
    // success the buffer becomes the thread's result.
    void _LoadAsync(const String& path, BBThread* thread);
    // Frees the bytes; the buffer is then empty.
    void Discard();

    int Length() const { return _length; }
    void* ReadPointer(int offset = 0) { return _data + offset; }
    void* WritePointer(int offset = 0) { return _data + offset; }
};

class c_DataBuffer : public BBDataBuffer {
public:
    // length bytes, contents unset ("Allocate DataBuffer failed" if the buffer
    // already holds memory). The direct flag is not used.
    c_DataBuffer* m_new(int length, bool direct = false);
    // An empty buffer.
    c_DataBuffer* m_new2();

    // Ranges are clamped at the buffer's end and at the array's end.
    int p_PokeBytes(int address, Array<int> bytes, int offset, int count);
    // Byte values read back are signed (0x80-0xFF give -128..-1).
    int p_PeekBytes(int address, Array<int> bytes, int offset, int count);
    Array<int> p_PeekBytes2(int address, int count);
    // Overlapping copies within one buffer are correct in both directions.
    int p_CopyBytes(int address, c_DataBuffer* dst, int dstAddress, int count);

    // Stores as many encoded bytes as fit; returns the whole text's encoded size.
    int p_PokeString(int address, String text, String encoding);
    String p_PeekString(int address, int count, String encoding);
    String p_PeekString2(int address, String encoding);
};
