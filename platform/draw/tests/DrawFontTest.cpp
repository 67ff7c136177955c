#include "platform/draw/DrawFont.h"

#include <gtest/gtest.h>

TEST(DrawFont, Placeholder) { SUCCEED(); }
