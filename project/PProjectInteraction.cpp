#include "project/PProjectInteraction.h"

namespace {

PProjectInteraction* installed { nullptr };

}  // namespace

PProjectInteraction* PProjectInteraction::current() {
    return installed;
}

PProjectInteraction* PProjectInteraction::install(PProjectInteraction* interaction) {
    PProjectInteraction* previous = installed;
    installed = interaction;
    return previous;
}

int PProjectInteraction::alert(const char* text, const char* button1, const char* button2, const char* button3) {
    return installed ? installed->ask(text, button1, button2, button3) : 0;
}
