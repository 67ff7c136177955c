#include "gui/views/UKeySelector.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/views/UKeySelectorSource.h"

#include <cctype>
#include <cstring>

TARVEX_DEFINE_CLASS(UKeySelector, FShared, 0)

UKeySelector::~UKeySelector() {
    if (isActive()) end();
}

std::uint32_t UKeySelector::now() {
    const UController* controller = UController::get();
    return controller ? controller->getTickCount() : 0;
}

void UKeySelector::end() {
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    prefix.assign("");
    lastKeyTime = noTime;
}

bool UKeySelector::matches(const char* text, char typed) const {
    const std::size_t n = static_cast<std::size_t>(prefix.getLength());
    if (std::strlen(text) <= n) return false;
    if (std::tolower(static_cast<unsigned char>(text[n])) != typed) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix.getChars()[i]) return false;
    }
    return true;
}

int UKeySelector::findMatch(int first, int current, char typed) const {
    bool wrapped = false;
    for (int index = first;; ++index) {
        if (wrapped && index == current) return -1;
        const char* text = source->getItemText(index);
        if (!text) {
            if (wrapped || current <= 0 || index == 0) return -1;
            wrapped = true;
            index = -1;
            continue;
        }
        if (matches(text, typed)) return index;
    }
}

bool UKeySelector::keyTyped(const UKeyCode& key) {
    const std::uint8_t modifiers = UKeyCode::shiftModifier | UKeyCode::altModifier | UKeyCode::controlModifier;
    if ((key.getModifiers() & modifiers) || key.getCharacter() == 0 || !source) {
        if (isActive()) end();
        return false;
    }
    const char typed = static_cast<char>(std::tolower(static_cast<unsigned char>(key.getCharacter())));
    const int current = source->getCurrentIndex();
    const int first = current < 0 ? 0 : prefix.isEmpty() ? current + 1 : current;
    const int found = findMatch(first, current, typed);
    if (found < 0) {
        if (isActive()) lastKeyTime = now();
        return false;
    }
    if (!isActive()) {
        if (UController* controller = UController::get()) controller->addIdleTask(this);
    }
    lastKeyTime = now();
    const char appended[2] { typed, '\0' };
    prefix = prefix + appended;
    if (found != current) source->selectIndex(found);
    return true;
}

int UKeySelector::handleMessage(FMessage* message) {
    if (!message->isId(idleMessage)) return 0;
    if (!isActive() || static_cast<std::uint32_t>(now() - static_cast<std::uint32_t>(lastKeyTime)) > pauseMs) end();
    return 1;
}
