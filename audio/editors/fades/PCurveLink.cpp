#include "audio/editors/fades/PCurveLink.h"

#include "collect/FClass.h"
#include "engine/MInterpolator.h"

TARVEX_DEFINE_CLASS(PCurveLink, PMultiPreset, 0)

PCurveLink::PCurveLink(MInterpolator* left, MInterpolator* right) {
    addPreset(left);
    addPreset(right);
}

MInterpolator* PCurveLink::getCurve(int member) const {
    return dynamic_cast<MInterpolator*>(getPreset(member));
}

MInterpolator* PCurveLink::getLeftCurve() const {
    return getCurve(leftMember);
}

MInterpolator* PCurveLink::getRightCurve() const {
    return getCurve(rightMember);
}
