#include "engine/MCurveModelLink.h"

#include "engine/MInterpolator.h"

MCurveModelLink::~MCurveModelLink() {
    setCurve(nullptr);
}

void MCurveModelLink::assign(MInterpolator* newCurve, CmObject* newOwner) {
    owner = newOwner;
    setCurve(newCurve);
}

void MCurveModelLink::setCurve(MInterpolator* newCurve) {
    if (newCurve == curve) return;
    MInterpolator* old = curve;
    if (old) old->removeDependent(this);
    curve = newCurve;
    if (curve) {
        curve->retain();
        curve->addDependent(this);
    }
    if (old) old->release();
}

void MCurveModelLink::update(CmObject* sender, FChangeMessage message) {
    if (sender == curve && owner) owner->update(sender, message);
}
