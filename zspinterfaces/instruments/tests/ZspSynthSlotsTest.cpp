#include "InstrumentTestSupport.h"

#include <gtest/gtest.h>

namespace zsp::test { }  // namespace zsp::test
