#include "media/PPoolFileProgress.h"

#include "media/PPoolInteraction.h"

void PPoolFileProgress::setValue(int newPosition) {
    position = newPosition;
    PPoolInteraction* user = PPoolInteraction::current();
    if (!user) return;
    user->showFileProgress(text.c_str(), position - minimum, maximum - minimum);
    if (!user->progressAborted()) return;
    aborted = true;
    abort();
}
