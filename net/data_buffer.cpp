// Data buffers: raw bytes, byte-array transfers and the "utf8" and "ascii"
// string encodings.
#include "net/data_buffer.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "net/thread.h"

namespace {

int Min(int a, int b) {
    return a < b ? a : b;
}

// Encoding names are compared exactly; anything else is the caller's error.
enum Encoding { kUtf8, kAscii };

Encoding EncodingOf(const String& name) {
    if (name == String("utf8")) return kUtf8;
    if (name == String("ascii")) return kAscii;
    bbError(String("Invalid string encoding:") + name);
}

// Every code unit on its own: one, two or three bytes.
void EncodeUtf8(const String& text, std::vector<unsigned char>& out) {
    // A code unit never needs more than three bytes, so this reserve is the most the loop can use.
    out.reserve(static_cast<size_t>(text.Length()) * 3);
    for (int i = 0; i < text.Length(); ++i) {
        unsigned c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<unsigned char>(c));
        } else if (c < 0x800) {
            // Two bytes cover 0x80-0x7FF: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
            out.push_back(static_cast<unsigned char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes for the rest: 0x20AC gives 0xE2, 0x82, 0xAC.
            out.push_back(static_cast<unsigned char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
        }
    }
}

} // namespace

// [SECTION] BBDataBuffer

BBDataBuffer::~BBDataBuffer() {
    Discard();
}

bool BBDataBuffer::_New(int length, void* memory) {
    if (_data) return false;
    if (length < 0) length = 0;
    // A zero length still gets one byte, so a non-null _data always means the buffer holds memory,
    // which the checks in _New and _Load rely on.
    if (!memory) memory = std::malloc(length > 0 ? static_cast<size_t>(length) : 1);
    if (!memory) return false;
    _data = static_cast<signed char*>(memory);
    _length = length;
    return true;
}

bool BBDataBuffer::_Load(String path) {
    if (_data) return false;
    int length = 0;
    // _New adopts this block and Discard later frees it with std::free, so LoadData's memory must
    // come from malloc.
    unsigned char* data = BBGame::Game()->LoadData(path, &length);
    if (!data) return false;
    return _New(length, data);
}

void BBDataBuffer::_LoadAsync(const String& path, BBThread* thread) {
    String copy = BBThread::Strdup(path);
    if (!_data && _Load(copy)) thread->SetResult(this);
}

void BBDataBuffer::Discard() {
    if (!_data) return;
    std::free(_data);
    // The length drops to zero too, so later clamped reads and writes touch nothing.
    _data = nullptr;
    _length = 0;
}

// [SECTION] c_DataBuffer

c_DataBuffer* c_DataBuffer::m_new(int length, bool direct) {
    Object::m_new();
    if (!_New(length)) bbError("Allocate DataBuffer failed");
    return this;
}

c_DataBuffer* c_DataBuffer::m_new2() {
    Object::m_new();
    return this;
}

int c_DataBuffer::p_PokeBytes(int address, Array<int> bytes, int offset, int count) {
    // The count is clamped by both ends: length 10, address 8, count 5 and a large array give n =
    // 2; a negative n skips the loop.
    int n = Min(Min(count, _length - address), bytes.Length() - offset);
    for (int i = 0; i < n; ++i)
        _data[address + i] = static_cast<signed char>(bytes[offset + i]);
    return 0;
}

int c_DataBuffer::p_PeekBytes(int address, Array<int> bytes, int offset, int count) {
    int n = Min(Min(count, _length - address), bytes.Length() - offset);
    for (int i = 0; i < n; ++i)
        bytes[offset + i] = _data[address + i];
    return 0;
}

Array<int> c_DataBuffer::p_PeekBytes2(int address, int count) {
    int n = Min(count, _length - address);
    // Nothing left to read, or a non-positive count, gives an empty array.
    if (n <= 0) return Array<int>();
    Array<int> bytes(n);
    for (int i = 0; i < n; ++i)
        bytes[i] = _data[address + i];
    return bytes;
}

int c_DataBuffer::p_CopyBytes(int address, c_DataBuffer* dst, int dstAddress, int count) {
    // Clamped by the source's end and the destination's end alike.
    int n = Min(Min(count, _length - address), dst->_length - dstAddress);
    if (n <= 0) return 0;
    // memmove picks the safe direction for an overlap within one buffer.
    std::memmove(dst->_data + dstAddress, _data + address, static_cast<size_t>(n));
    return 0;
}

int c_DataBuffer::p_PokeString(int address, String text, String encoding) {
    // room may be zero or negative, in which case nothing is written.
    int room = _length - address;
    if (EncodingOf(encoding) == kAscii) {
        int n = Min(text.Length(), room);
        for (int i = 0; i < n; ++i)
            _data[address + i] = static_cast<signed char>(text[i] & 0xFF);
        return text.Length();
    }
    std::vector<unsigned char> bytes;
    EncodeUtf8(text, bytes);
    int size = static_cast<int>(bytes.size());
    int n = Min(size, room);
    if (n > 0) std::memcpy(_data + address, bytes.data(), static_cast<size_t>(n));
    // The return exceeds room when the text is cut short: 'é' (two bytes) with one byte of room
    // writes 0xC3 alone and returns 2.
    return size;
}

String c_DataBuffer::p_PeekString(int address, int count, String encoding) {
    // The encoding is checked first, so an invalid name fails even when there is nothing to read.
    Encoding e = EncodingOf(encoding);
    int n = Min(count, _length - address);
    if (n <= 0) return String();
    const char* p = reinterpret_cast<const char*>(_data + address);
    if (e == kUtf8) return String::FromUtf8(p, n);
    return String(p, n);
}

String c_DataBuffer::p_PeekString2(int address, String encoding) {
    // Everything from address to the buffer's end.
    return p_PeekString(address, _length - address, encoding);
}
