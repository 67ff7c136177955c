#include "low/Low.h"
#include "beside/Beside.h"
