// The two joystick layouts.
#include <gtest/gtest.h>

#include <vector>

#include "host/joystick.h"

namespace {

struct Read {
    float axes[6];
    bool buttons[32];
};

Read ReadLayout(const std::vector<float>& axes, const std::vector<unsigned char>& buttons) {
    Read r;
    ReadJoystickLayout(axes.data(), static_cast<int>(axes.size()), buttons.data(),
                       static_cast<int>(buttons.size()), r.axes, r.buttons);
    return r;
}

TEST(JoystickLayout, FiveAxesFourteenButtons) {
    std::vector<float> axes = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    std::vector<unsigned char> buttons(14, 0);
    // Device buttons 13 and 8 land on outputs 8 and 12.
    buttons[13] = 1;
    buttons[8] = 1;
    buttons[0] = 1;
    Read r = ReadLayout(axes, buttons);
    // x0, y0, z0, x1, y1, z1
    EXPECT_FLOAT_EQ(r.axes[0], 0.1f);
    EXPECT_FLOAT_EQ(r.axes[1], -0.2f);
    EXPECT_FLOAT_EQ(r.axes[2], 0.3f);
    EXPECT_FLOAT_EQ(r.axes[3], 0.5f);  // second stick x is axis 4
    EXPECT_FLOAT_EQ(r.axes[4], -0.4f); // second stick y is -axis 3
    EXPECT_FLOAT_EQ(r.axes[5], -0.3f); // second trigger is -axis 2
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(r.buttons[i], i == 0 || i == 8 || i == 12) << "button " << i;
}

TEST(JoystickLayout, FiveAxesButtonMapping) {
    const int deviceButtonOf[14] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 10, 11, 12, 8, 9};
    std::vector<float> axes(5, 0.0f);
    for (int out = 0; out < 14; ++out) {
        std::vector<unsigned char> buttons(14, 0);
        buttons[deviceButtonOf[out]] = 1;
        Read r = ReadLayout(axes, buttons);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(r.buttons[i], i == out) << "output " << out << " element " << i;
    }
}

TEST(JoystickLayout, GenericDevice) {
    std::vector<float> axes = {0.25f, -0.5f, 0.75f, 0.5f};
    std::vector<unsigned char> buttons(16, 0);
    buttons[6] = 1;  // read as the first trigger
    buttons[1] = 1;  // output 0
    buttons[15] = 1; // output 8
    Read r = ReadLayout(axes, buttons);
    EXPECT_FLOAT_EQ(r.axes[0], 0.25f);
    EXPECT_FLOAT_EQ(r.axes[1], -0.5f);
    EXPECT_FLOAT_EQ(r.axes[2], 1.0f); // button 6 pressed
    EXPECT_FLOAT_EQ(r.axes[3], 0.75f);
    EXPECT_FLOAT_EQ(r.axes[4], -0.5f);
    EXPECT_FLOAT_EQ(r.axes[5], 0.0f); // button 7 released
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(r.buttons[i], i == 0 || i == 8) << "button " << i;
}

TEST(JoystickLayout, GenericButtonMapping) {
    const int deviceButtonOf[14] = {1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11};
    std::vector<float> axes(4, 0.0f);
    for (int out = 0; out < 14; ++out) {
        std::vector<unsigned char> buttons(16, 0);
        buttons[deviceButtonOf[out]] = 1;
        Read r = ReadLayout(axes, buttons);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(r.buttons[i], i == out) << "output " << out << " element " << i;
    }
}

// A small device: the generic layout reads axis 3 and buttons up to 15,
// which it does not have; those read as 0.0 and not pressed.
TEST(JoystickLayout, IndexesBeyondTheDeviceReadNothing) {
    std::vector<float> axes = {0.5f, 0.5f};
    std::vector<unsigned char> buttons = {1, 1, 1, 1};
    Read r = ReadLayout(axes, buttons);
    EXPECT_FLOAT_EQ(r.axes[0], 0.5f);
    EXPECT_FLOAT_EQ(r.axes[1], 0.5f);
    EXPECT_FLOAT_EQ(r.axes[2], 0.0f);
    EXPECT_FLOAT_EQ(r.axes[3], 0.0f);
    EXPECT_FLOAT_EQ(r.axes[4], -0.0f);
    EXPECT_FLOAT_EQ(r.axes[5], 0.0f);
    // Outputs 0-3 come from device buttons 1, 2, 0, 3; the rest are absent.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(r.buttons[i], i < 4) << "button " << i;
}

// Five axes but not fourteen buttons is not the special pad.
TEST(JoystickLayout, FiveAxesWithOtherButtonCountIsGeneric) {
    std::vector<float> axes = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    std::vector<unsigned char> buttons(16, 0);
    Read r = ReadLayout(axes, buttons);
    EXPECT_FLOAT_EQ(r.axes[1], 0.2f);
    EXPECT_FLOAT_EQ(r.axes[3], 0.3f);
}

} // namespace
