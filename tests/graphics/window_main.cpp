// The window tests share one private Xvfb display.
#include <gtest/gtest.h>

#include "tests/support/xvfb.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new td_test::XvfbEnvironment);
    return RUN_ALL_TESTS();
}
