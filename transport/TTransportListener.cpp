#include "transport/TTransportListener.h"

bool TTransportListener::prepareLocate(const TTime&) {
    return true;
}

bool TTransportListener::locateDone() {
    return true;
}

bool TTransportListener::cycleJump() {
    return true;
}

double TTransportListener::getStartDelay() {
    return 0.0;
}

bool TTransportListener::setPlayMode(std::int32_t mode) {
    playMode = mode;
    return true;
}
