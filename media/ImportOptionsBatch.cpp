#include "media/ImportOptionsBatch.h"

#include "media/PImportOptions.h"
#include "media/PPool.h"
#include "media/PPoolInteraction.h"

bool ImportOptionsBatch::begin(int fileCount) {
    if (fileCount <= 1 || PPool::getImportMode() != PPool::askMode) return true;
    PImportOptions options(false, 0.0, 0.0, 0, 0, true);
    PPoolInteraction* user = PPoolInteraction::current();
    if (user == nullptr || !user->askImportOptions(PImportOptions::title, options)) return false;
    options.accept();
    if (PPool::getImportMode() == PPool::askMode) {
        PPool::setImportMode(options.chosenMode());
        changedMode = true;
    }
    return true;
}

void ImportOptionsBatch::end() {
    if (!changedMode) return;
    changedMode = false;
    PPool::setImportMode(PPool::askMode);
}
