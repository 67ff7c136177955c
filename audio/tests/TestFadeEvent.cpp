#include "audio/tests/TestFadeEvent.h"

#include "audio/PAudioClip.h"
#include "collect/FClass.h"
#include "engine/MInterpolator.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(TestFadeEvent, MEvent, 0)

TestFadeEvent::TestFadeEvent(PAudioClip* clip, double start, double length, double offset)
    : start(start), length(length), offset(offset) {
    holdNode(node, clip);
}

TestFadeEvent::~TestFadeEvent() {
    crossFade.reset();
    holdNode(node, nullptr);
}
