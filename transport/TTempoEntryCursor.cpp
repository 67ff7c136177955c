#include "transport/TTempoEntryCursor.h"

const TTempoEntry* TTempoEntryCursor::next() {
    const TTempoEntry* entry = current();
    if (entry) ++index;
    return entry;
}

const TTempoEntry* TTempoEntryCursor::previous() {
    const TTempoEntry* entry = current();
    if (entry) --index;
    return entry;
}
