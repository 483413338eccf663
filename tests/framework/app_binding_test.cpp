// The framework's default view of the machine reads the real input device of the app layer.
#include "tests/framework/zamp_fakes.h"

#include "app/app.h"

using namespace zamp_test;

namespace {

class AppBinding : public ZampTest {
protected:
    c_InputDevice* device = nullptr;

    void SetUp() override {
        ZampTest::SetUp();
        zamp_UseAppPlatform();
        device = (new c_InputDevice)->m_new();
        bb_input_SetInputDevice(device);
    }
    void TearDown() override {
        bb_input_SetInputDevice(nullptr);
        ZampTest::TearDown();
    }
};

TEST_F(AppBinding, KeysPadsAndPointerReachTheControlTable) {
    device->p_KeyEvent(1, 39);       // right arrow
    device->p_KeyEvent(1, 256 + 32); // pad 1, button 1 (button index 0)
    device->m__joyStates[0]->m_joyx[0] = -0.75f;
    device->m__joyStates[2]->m_joyx[1] = 0.5f;
    device->p_MouseEvent(4, 0, 120, 60); // left button down at (120, 60)
    bb_zamp_ZAMP_Scale = 0.8f;
    zamp_UpdatePointer();
    bb_zamp_DoControls();
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[21], 0.4f);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[5], 1);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[121], -0.75f);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[103], 1);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[210], 1);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Control[331], 0.5f);
    EXPECT_EQ(bb_zamp_mdAll, 1);
    EXPECT_EQ(bb_zamp_mx, 150);
    EXPECT_EQ(bb_zamp_my, 75);
    EXPECT_FLOAT_EQ(bb_zamp_ZAMP_Touch[0], 1); // the mouse is also touch 0
}

} // namespace
