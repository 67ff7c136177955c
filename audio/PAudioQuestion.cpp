#include "audio/PAudioQuestion.h"

#include "collect/UTranslationRecord.h"
#include "gui/windows/UAlert.h"
#include "media/PPoolInteraction.h"

namespace {

const char* translated(const char* text) {
    if (text == nullptr) return nullptr;
    UTranslationRecord record { text };
    return getTranslatedString(&record);
}

}  // namespace

int PAudioQuestion::ask(const char* text, const char* button1, const char* button2, const char* button3) {
    if (PPoolInteraction* user = PPoolInteraction::current())
        return user->ask(translated(text), translated(button1), translated(button2), translated(button3));
    return UAlert::show(translated(text), translated(button1), translated(button2), translated(button3));
}

int PAudioQuestion::askWithDontAskAgain(const char* text, const char* button1, const char* button2, const char* button3,
                                        bool& ticked) {
    ticked = false;
    if (PPoolInteraction* user = PPoolInteraction::current())
        return user->askWithDontAskAgain(translated(text), translated(button1), translated(button2),
                                         translated(button3), ticked);
    return UAlert::showWithDontShowAgain(translated(text), translated(button1), translated(button2),
                                         translated(button3), &ticked);
}

void PAudioQuestion::alert(const char* text) {
    ask(text, nullptr);
}
