// The Tovrane remote: its system-exclusive messages, display, lamps,
// keypad, values row and motors, on the loopback wire.

#include "remote/tovrane/tests/TovraneFixture.h"

#include "remote/PUniRemoteControlEntry.h"
#include "remote/PUniRemoteControlMap.h"

using namespace tovranetest;

TEST_F(TovraneTest, SysexExamples) {
    tovrane->sendBrightness(4);
    EXPECT_EQ(taken(), (Bytes { { 0xF0, 0x39, 0x48, 0x0C, 0x04, 0x11, 0xF7 } }));
}
