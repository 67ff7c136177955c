// What every test program includes: the standard library headers of the
// libraries and GoogleTest, compiled once per configuration.
#pragma once

#include "StandardHeaders.h"

#include <gtest/gtest.h>
