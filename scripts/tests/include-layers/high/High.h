#pragma once

#include "beside/Beside.h"
#include "low/Low.h"

struct High { };
