#include "platform/draw/DrawImageDecoder.h"

#include <gtest/gtest.h>

TEST(DrawImageDecoder, Placeholder) { SUCCEED(); }
