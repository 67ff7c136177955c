#include "platform/win/tests/TestWindows.h"
