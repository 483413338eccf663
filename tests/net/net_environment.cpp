// Every network test program starts the module once.
#include "tests/net/net_test_support.h"

namespace {

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new td_net_test::NetEnvironment);

} // namespace
