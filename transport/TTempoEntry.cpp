#include "transport/TTempoEntry.h"

#include <ostream>

int TTempoEntry::compare(const TTempoEntry& other) const {
    const bool byTime = ppq == timeKey || other.ppq == timeKey;
    const double mine = byTime ? time : ppq;
    const double theirs = byTime ? other.time : other.ppq;
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

void TTempoEntry::printOn(std::ostream& out) const {
    const char* kind = interp == kStep ? " kStep " : (interp == kLinear ? " kLinear " : " Unknown ");
    out << " Tempo " << tempo << " Time " << time << " PPQ " << ppq << " Interp. " << kind << '\n';
}
