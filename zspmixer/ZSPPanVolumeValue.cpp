#include "zspmixer/ZSPPanVolumeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPPanValue.h"
#include "zspmixer/ZSPTypedNumber.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

TARVEX_DEFINE_CLASS(ZSPPanVolumeValue, UValue, 0)

namespace {

constexpr float positions { 127.0f };

// "R n" / "<C>" / "L n" of a value's place; the second value of a pair shows "R n " and "F n".
void sideText(const UValue& value, bool frontRear, char* out, std::size_t size) {
    const long a = static_cast<long>(value.getNormalized() * positions);
    if (a >= 65)
        std::snprintf(out, size, frontRear ? "R %ld " : "R %ld", a - 63);
    else if (a >= 63)
        std::snprintf(out, size, "<C>");
    else
        std::snprintf(out, size, frontRear ? "F %ld" : "L %ld", 64 - a);
}

// The position of a distance typed for a side: towards the first side (left, front) or the second.
int positionOf(const UValue& value, float distance, bool firstSide) {
    const double x = std::clamp(distance, 0.0f, ZSPPanValue::farthest);
    const double span = static_cast<double>(value.getMax()) - value.getMin();
    return static_cast<int>(firstSide ? span * 0.5 * (65 - x) / ZSPPanValue::farthest
                                      : span * 0.5 * (x / ZSPPanValue::farthest + 1));
}

}  // namespace

ZSPPanVolumeValue::~ZSPPanVolumeValue() {
    observe(level.get(), false);
    observe(position.get(), false);
    observe(secondary.get(), false);
}

void ZSPPanVolumeValue::observe(UValue* value, bool on) {
    if (value == nullptr) return;
    if (on)
        value->addDependent(this);
    else
        value->removeDependent(this);
}

void ZSPPanVolumeValue::follow(UValue* newLevel, UValue* newPosition) {
    observe(level.get(), false);
    observe(position.get(), false);
    for (UValue* value : { newLevel, newPosition })
        if (value != nullptr) value->retain();
    level.reset(newLevel);
    position.reset(newPosition);
    observe(newLevel, true);
    observe(newPosition, true);
    showLevel();
}

void ZSPPanVolumeValue::showLevel() {
    setPrimary(level.get());
    rememberSeen();
    changed(valueChanged);
}

void ZSPPanVolumeValue::rememberSeen() {
    levelSeen = level ? level->getValue() : 0;
    positionSeen = position ? position->getValue() : 0;
    pairSeen = secondary ? secondary->getValue() : 0;
}

bool ZSPPanVolumeValue::takeMove(const CmObject* sender) {
    const auto moved = [](const UValue& value, int& seen) {
        const int now = value.getValue();
        return std::exchange(seen, now) != now;
    };
    if (sender == level.get()) return moved(*level, levelSeen);
    if (sender == position.get()) return moved(*position, positionSeen);
    return sender == secondary.get() && moved(*secondary, pairSeen);
}

void ZSPPanVolumeValue::setPrimary(UValue* value) {
    if (value != nullptr) value->retain();
    primary.reset(value);
}

void ZSPPanVolumeValue::setSecondary(UValue* value) {
    if (value == secondary.get()) return;
    observe(secondary.get(), false);
    if (value != nullptr) value->retain();
    secondary.reset(value);
    observe(value, true);
    // A panner just attached: the display shows where it sits.
    if (value != nullptr) {
        pairSeen = value->getValue();
        if (position) setPrimary(position.get());
    }
    changed(valueChanged);
}

void ZSPPanVolumeValue::update(CmObject* sender, FChangeMessage message) {
    if (message == valueDestroyed || sender == nullptr) return;
    const bool moved = takeMove(sender);
    UValue* moving = sender == level.get() ? level.get() : position.get();
    if (moved && moving != nullptr) setPrimary(moving);
    if (moved || sender == primary.get() || (showsPair() && sender == secondary.get())) changed(valueChanged);
}

void ZSPPanVolumeValue::setValue(int value) {
    if (primary) primary->setValue(value);
}

int ZSPPanVolumeValue::getValue() const {
    return primary ? primary->getValue() : 0;
}

int ZSPPanVolumeValue::getMin() const {
    return primary ? primary->getMin() : 0;
}

int ZSPPanVolumeValue::getMax() const {
    return primary ? primary->getMax() : 0;
}

void ZSPPanVolumeValue::lockUserEdit() {
    if (primary) primary->lockUserEdit();
}

void ZSPPanVolumeValue::unlockUserEdit() {
    if (primary) primary->unlockUserEdit();
}

void ZSPPanVolumeValue::setNotifyEnabled(bool on) {
    if (primary) primary->setNotifyEnabled(on);
}

void ZSPPanVolumeValue::stepDown() {
    if (primary) primary->userSetValue(primary->getValue() - surroundStep);
}

void ZSPPanVolumeValue::stepUp() {
    if (primary) primary->userSetValue(primary->getValue() + surroundStep);
}

void ZSPPanVolumeValue::userSetValue(int value) {
    if (primary) primary->userSetValue(value);
}

void ZSPPanVolumeValue::toString(CmText& out) const {
    out.assign("");
    if (!primary) return;
    if (!showsPair()) return primary->toDisplayString(out);
    char first[16] {};
    char second[16] {};
    sideText(*primary, false, first, sizeof first);
    sideText(*secondary, true, second, sizeof second);
    char text[40] {};
    std::snprintf(text, sizeof text, "%s %s", first, second);
    out.assign(text);
}

void ZSPPanVolumeValue::fromString(const char* text) {
    if (!primary || text == nullptr) return;
    if (dynamic_cast<ZSPPanValue*>(primary.get()) == nullptr) return primary->fromString(text);
    // A pan takes what its display shows: a side and the distance from the centre.
    bool left = false;
    float x = ZSPTypedNumber::readAfter(text, "Ll", left);
    bool right = false;
    if (!left) x = ZSPTypedNumber::readAfter(text, "Rr", right);
    if (!showsPair()) return primary->userSetValue(positionOf(*primary, x, left || !right));
    primary->userSetValue(positionOf(*primary, x, left));
    const char* front = std::strpbrk(text, "Ff");
    const char* rear = front == nullptr ? std::strrchr(text, 'R') : nullptr;
    if (front == nullptr && rear == nullptr) rear = std::strchr(text, 'r');
    const char* at = front != nullptr ? front : rear;
    const float y = at != nullptr ? ZSPTypedNumber::read(at + 1) : ZSPTypedNumber::read(text);
    secondary->userSetValue(positionOf(*secondary, y, front != nullptr));
}
