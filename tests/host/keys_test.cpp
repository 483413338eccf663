// Key translation over every GLFW key number, and the characters of editing keys.
#include <gtest/gtest.h>

#include <map>

#include "host/glfw_game.h"

namespace {

// The program's code for each GLFW key it hears, written out range by range.
std::map<int, int> ExpectedKeyCodes() {
    std::map<int, int> m;
    for (int k = '0'; k <= '9'; ++k)
        m[k] = k;
    for (int k = 'A'; k <= 'Z'; ++k)
        m[k] = k;
    m[32] = 32;           // space
    m[39] = m[34] = 222;  // apostrophe
    m[44] = 188;          // comma
    m[45] = 189;          // minus
    m[46] = 190;          // period
    m[47] = 191;          // slash
    m[59] = 186;          // semicolon
    m[61] = 187;          // equal
    m[91] = 219;          // [
    m[92] = 220;          // backslash
    m[93] = 221;          // ]
    m[96] = m[126] = 192; // grave accent
    m[256] = 27;          // escape
    m[257] = 13;          // enter
    m[258] = 9;           // tab
    m[259] = 8;           // backspace
    m[260] = 45;          // insert
    m[261] = 46;          // delete
    m[262] = 39;          // right
    m[263] = 37;          // left
    m[264] = 40;          // down
    m[265] = 38;          // up
    m[266] = 33;          // page up
    m[267] = 34;          // page down
    m[268] = 36;          // home
    m[269] = 35;          // end
    for (int i = 0; i < 12; ++i)
        m[290 + i] = 112 + i; // F1-F12
    for (int i = 0; i < 10; ++i)
        m[320 + i] = 96 + i; // keypad digits
    m[330] = 110;            // keypad decimal
    m[331] = 111;            // keypad divide
    m[332] = 106;            // keypad multiply
    m[333] = 109;            // keypad subtract
    m[334] = 107;            // keypad add
    m[340] = m[344] = 16;    // shifts
    m[341] = m[345] = 17;    // controls
    return m;
}

TEST(TransKey, WholeGlfwKeyRange) {
    const std::map<int, int> expected = ExpectedKeyCodes();
    // -1 is GLFW's unidentified key; 348 its last (menu); a little beyond too.
    for (int key = -2; key <= 400; ++key) {
        auto it = expected.find(key);
        int want = it == expected.end() ? 0 : it->second;
        EXPECT_EQ(BBGlfwGame::TransKey(key), want) << "GLFW key " << key;
    }
}

TEST(TransKey, IgnoredKeysGiveZero) {
    // Caps lock, scroll lock, num lock, print screen, pause, F13, F25,
    // keypad enter, keypad equal, left alt, left super, right alt, right super, menu.
    for (int key : {-1, 280, 281, 282, 283, 284, 302, 314, 335, 336, 342, 343, 346, 347, 348})
        EXPECT_EQ(BBGlfwGame::TransKey(key), 0) << "GLFW key " << key;
}

TEST(KeyToChar, EditingKeysOnly) {
    std::map<int, int> expected = {{8, 8}, {9, 9}, {13, 13}, {27, 27}, {46, 127}, {45, 45 + 65536}};
    for (int k = 33; k <= 40; ++k)
        expected[k] = k + 65536;
    for (int code = -1; code < 600; ++code) {
        auto it = expected.find(code);
        int want = it == expected.end() ? 0 : it->second;
        EXPECT_EQ(BBGlfwGame::KeyToChar(code), want) << "key code " << code;
    }
}

} // namespace
