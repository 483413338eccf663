// Key translation: GLFW key numbers into the program's key codes, and the
// characters that editing keys produce on their own.

#include "host/glfw_game.h"

namespace {

struct KeyPair {
    int glfw;
    int code;
};

// Every GLFW key the program hears, beside the digits and letters, which keep
// their numbers. Anything not listed (lock keys, F13 and up, keypad enter,
// Alt, Super, Menu, unidentified keys) is ignored.
constexpr KeyPair kKeyPairs[] = {
    {32, 32},   {34, 222},  {39, 222},  {44, 188},  {45, 189},  {46, 190},  {47, 191},  {59, 186},
    {61, 187},  {91, 219},  {92, 220},  {93, 221},  {96, 192},  {126, 192}, {256, 27},  {257, 13},
    {258, 9},   {259, 8},   {260, 45},  {261, 46},  {262, 39},  {263, 37},  {264, 40},  {265, 38},
    {266, 33},  {267, 34},  {268, 36},  {269, 35},  {290, 112}, {291, 113}, {292, 114}, {293, 115},
    {294, 116}, {295, 117}, {296, 118}, {297, 119}, {298, 120}, {299, 121}, {300, 122}, {301, 123},
    {320, 96},  {321, 97},  {322, 98},  {323, 99},  {324, 100}, {325, 101}, {326, 102}, {327, 103},
    {328, 104}, {329, 105}, {330, 110}, {331, 111}, {332, 106}, {333, 109}, {334, 107}, {340, 16},
    {341, 17},  {344, 16},  {345, 17},
};

constexpr int kKeyTableSize = 346;

struct KeyTable {
    unsigned char code[kKeyTableSize] = {};
};

constexpr KeyTable MakeKeyTable() {
    KeyTable t;
    for (const KeyPair& p : kKeyPairs)
        t.code[p.glfw] = static_cast<unsigned char>(p.code);
    return t;
}

constexpr KeyTable kKeyTable = MakeKeyTable();

} // namespace

int BBGlfwGame::TransKey(int key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return key;
    if (key >= 0 && key < kKeyTableSize) return kKeyTable.code[key];
    return 0;
}

int BBGlfwGame::KeyToChar(int key) {
    switch (key) {
    case 8:
    case 9:
    case 13:
    case 27:
        return key;
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 45:
        // Cursor and editing keys travel as characters above the 16-bit range.
        return key | 0x10000;
    case 46:
        return 127;
    }
    return 0;
}
