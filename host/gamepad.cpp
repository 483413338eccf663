// Gamepads by their standard mapping: the translation onto the 5-axis pad's
// numbering and the loading of the player's mappings file.
#include "host/gamepad.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GLFW/glfw3.h>

#include "host/glfw_gamepad.h"

const char* const kGamepadMappingsVariable = "TUMBLEDRIFT_GAMEPAD_MAPPINGS";

namespace {

// The community database is well under a megabyte; anything far larger is
// not a mappings file and is not read into memory.
constexpr long kMaxMappingsBytes = 4L << 20;

// Where each of the pad's 14 buttons comes from in the standard state.
constexpr int kPadButtonSource[14] = {
    GLFW_GAMEPAD_BUTTON_A,           GLFW_GAMEPAD_BUTTON_B,           GLFW_GAMEPAD_BUTTON_X,
    GLFW_GAMEPAD_BUTTON_Y,           GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER,
    GLFW_GAMEPAD_BUTTON_BACK,        GLFW_GAMEPAD_BUTTON_START,       GLFW_GAMEPAD_BUTTON_LEFT_THUMB,
    GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, GLFW_GAMEPAD_BUTTON_DPAD_UP,     GLFW_GAMEPAD_BUTTON_DPAD_RIGHT,
    GLFW_GAMEPAD_BUTTON_DPAD_DOWN,   GLFW_GAMEPAD_BUTTON_DPAD_LEFT,
};

// A standard trigger reads -1 released to 1 fully pressed.
float TriggerDepth(float value) {
    return (value + 1.0f) * 0.5f;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "GUID,name,..." with a GUID of 32 hex digits; comments and blank lines
// are not mappings.
bool IsMappingLine(const char* line, size_t length) {
    if (length < 34) return false;
    for (int i = 0; i < 32; ++i)
        if (!IsHexDigit(line[i])) return false;
    return line[32] == ',' && std::memchr(line + 33, ',', length - 33) != nullptr;
}

int CountMappingLines(const std::string& text) {
    int count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        if (IsMappingLine(text.data() + pos, end - pos)) ++count;
        pos = end + 1;
    }
    return count;
}

// Reads at most kMaxMappingsBytes + 1 bytes; "" on success, else the reason.
std::string ReadMappingsFile(const char* path, std::string* text) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return std::string("cannot open it (") + std::strerror(errno) + ")";
    char block[16384];
    std::string reason;
    for (;;) {
        size_t n = std::fread(block, 1, sizeof block, file);
        text->append(block, n);
        if (static_cast<long>(text->size()) > kMaxMappingsBytes) {
            reason = "it is larger than 4 MiB";
            break;
        }
        if (n < sizeof block) {
            if (std::ferror(file)) reason = std::string("cannot read it (") + std::strerror(errno) + ")";
            break;
        }
    }
    std::fclose(file);
    return reason;
}

} // namespace

void ReadGamepadAsPad(const GLFWgamepadstate& state, float axes[5], unsigned char buttons[14]) {
    // The pad this stands for reports its sticks' y axes up positive, where
    // the standard state has them down positive, and both triggers on one
    // axis.
    axes[0] = state.axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    axes[1] = -state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    axes[2] = TriggerDepth(state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER]) -
              TriggerDepth(state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER]);
    axes[3] = -state.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y];
    axes[4] = state.axes[GLFW_GAMEPAD_AXIS_RIGHT_X];
    for (int i = 0; i < 14; ++i)
        buttons[i] = state.buttons[kPadButtonSource[i]] == GLFW_PRESS ? GLFW_PRESS : GLFW_RELEASE;
}

std::string LoadGamepadMappings(const JoystickCalls& calls, const char* path) {
    std::string text;
    std::string reason = ReadMappingsFile(path, &text);
    if (reason.empty() && text.find('\0') != std::string::npos) reason = "it is not a text file";
    if (reason.empty() && CountMappingLines(text) == 0) reason = "it holds no mapping lines";
    if (reason.empty() && !calls.updateGamepadMappings(text.c_str())) reason = "GLFW did not take them";
    if (reason.empty()) return "";
    return std::string("Gamepad mappings from \"") + path + "\" not loaded: " + reason;
}

void LoadGamepadMappingsFromEnvironment(const JoystickCalls& calls) {
    const char* path = std::getenv(kGamepadMappingsVariable);
    if (!path || !*path) return;
    std::string line = LoadGamepadMappings(calls, path);
    if (line.empty()) return;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}
