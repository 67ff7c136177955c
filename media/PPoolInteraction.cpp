#include "media/PPoolInteraction.h"

namespace {

PPoolInteraction* installed { nullptr };

}  // namespace

PPoolInteraction* PPoolInteraction::current() {
    return installed;
}

PPoolInteraction* PPoolInteraction::install(PPoolInteraction* interaction) {
    PPoolInteraction* previous = installed;
    installed = interaction;
    return previous;
}
