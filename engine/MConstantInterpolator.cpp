#include "engine/MConstantInterpolator.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(MConstantInterpolator, MInterpolator, 0)

CmObject* MConstantInterpolator::clone() const {
    return new MConstantInterpolator(*this);
}

double MConstantInterpolator::getValue(double /*x*/) {
    return value;
}
