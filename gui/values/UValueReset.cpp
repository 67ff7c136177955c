#include "gui/values/UValueReset.h"

#include "gui/values/UValue.h"

void userResetValue(UValue* value, int target) {
    if (value->getValue() == target) return;
    value->lockUserEdit();
    value->userSetValue(value->getValue());
    value->userSetValue(target);
    value->unlockUserEdit();
}
