#include "zspinterfaces/values/ZSPParamValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspinterfaces/ANEffect.h"

#include <string>

TARVEX_DEFINE_CLASS(ZSPParamValue, UFloatValue, 0)

namespace {

std::string withoutOuterBlanks(const char* text) {
    std::string out(text);
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace

ZSPParamValue::ZSPParamValue(ANEffect* effect, std::int32_t index) : effect(effect), index(index) {
    if (effect != nullptr) effect->addDependent(this);
    refresh();
}

ZSPParamValue::ZSPParamValue(const ZSPParamValue& other) : UFloatValue(other) {
}

ZSPParamValue::~ZSPParamValue() {
    if (effect != nullptr) effect->removeDependent(this);
}

void ZSPParamValue::update(CmObject* sender, FChangeMessage message) {
    if (sender == nullptr || sender != effect || message != ANEffect::goingAway) return;
    setClient(nullptr, getTag());
    effect->removeDependent(this);
    effect = nullptr;
    changed(valueChanged);
}

void ZSPParamValue::setValue(int value) {
    setFloat(static_cast<float>(value) / integerMax);
}

int ZSPParamValue::getValue() const {
    return static_cast<int>(getFloat() * integerMax);
}

void ZSPParamValue::toString(CmText& out) const {
    if ((getFlags() & notifyOffBit) != 0 || !isBound()) return UFloatValue::toString(out);
    if (effect == nullptr) {
        out.assign(undefinedText);
        return;
    }
    char text[displayTextSize] {};
    effect->dispatch(ZspOpGetParameterText, index, 0, text);
    text[displayTextSize - 1] = '\0';
    out.assign(withoutOuterBlanks(text).c_str());
}

void ZSPParamValue::fromString(const char* text) {
    if (isBound() && effect != nullptr &&
        effect->dispatch(ZspOpTextToParameter, index, 0, const_cast<char*>(text != nullptr ? text : "")) != 0) {
        refresh();
        return;
    }
    UFloatValue::fromString(text);
}

void ZSPParamValue::refresh() {
    if (effect == nullptr || !isBound()) return;
    setFloat(effect->getParameter(index));
}
