// Solo and mute of every channel and track, decided in one place: while any
// member is soloed every other member is muted, and the members' own mutes
// come back when the last solo ends.

#include "devices/PSoloMuteState.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/values/UValue.h"

#include <algorithm>

namespace {

using State = PSoloMuteState;

void setMuteFlag(State* member, bool mute) {
    member->setFlag(State::muteFlag, member->applyMute(mute));
}

// A scoped flag that marks a stretch of work.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

}  // namespace

// A muted member goes through the rule, so that its mute is saved; a new
// member is muted while a solo is active; a soloed one is soloed again.
bool PStudio::addSoloMember(PSoloMuteState* member) {
    if (!member) return false;
    soloMembers.push_back(member);
    if (member->isMuted()) {
        member->setFlag(State::muteFlag, false);
        setMute(member, true);
    } else if (isSoloActive()) {
        setMuteFlag(member, true);
    }
    if (member->isSoloed()) {
        member->setFlag(State::soloFlag, false);
        setSolo(member, true);
    }
    return true;
}

// The member keeps its solo flag for when it is added again.
bool PStudio::removeSoloMember(PSoloMuteState* member) {
    if (!member) return false;
    if (member->isSoloed()) {
        setSolo(member, false);
        member->setFlag(State::soloFlag, true);
    }
    std::erase(soloMembers, member);
    return true;
}

bool PStudio::requestSolo(PSoloMuteState* member, bool solo) {
    if (!member) return false;
    if (solo && !exclusiveSoloRunning && exclusiveSoloRequested()) {
        const FlagScope exclusive(exclusiveSoloRunning);
        clearOtherSolos(member);
        return setSolo(member, solo);
    }
    return setSolo(member, solo);
}

// Mode 1: exclusive unless Shift is held; mode 0: exclusive while Control is held.
bool PStudio::exclusiveSoloRequested() const {
    UController* controller = UController::get();
    const int modifiers = controller ? controller->pollModifiers() : 0;
    if (soloMode == 1) return (modifiers & UController::shiftBit) == 0;
    return soloMode == 0 && (modifiers & UController::controlBit) != 0;
}

void PStudio::clearOtherSolos(PSoloMuteState* member) {
    for (std::size_t i = 0; i < soloMembers.size(); ++i) {
        State* other = soloMembers[i];
        if (other == member) continue;
        applySolo(other, false);
        for (State* follower : other->getFollowers()) setSolo(follower, false);
    }
    soloCount = 0;
}

bool PStudio::setSolo(PSoloMuteState* member, bool solo) {
    if (!member) return false;
    applySolo(member, solo);
    for (State* follower : std::vector<State*>(member->getFollowers())) setSolo(follower, solo);
    updateSoloIndicator();
    updateMuteIndicator();
    return true;
}

bool PStudio::applySolo(PSoloMuteState* member, bool solo) {
    if (!member || member->isSoloed() == solo) return true;
    member->setFlag(State::soloFlag, member->applySolo(solo));
    if (solo) {
        if (soloCount == 0) {
            for (State* each : soloMembers) each->setFlag(State::savedMuteFlag, each->isMuted());
        }
        ++soloCount;
    } else if (soloCount > 0 && --soloCount == 0) {
        restoreSavedMutes();
    }
    if (soloCount > 0) applyImpliedMutes();
    if (const PSoloMuteState::MemberList* group = member->getLinkGroup()) {
        for (State* linked : PSoloMuteState::MemberList(*group)) {
            if (linked != member && linked->isSoloed() != solo) setSolo(linked, solo);
        }
    }
    soloLeader(member, solo);
    return true;
}

void PStudio::restoreSavedMutes() {
    for (State* each : soloMembers) {
        if (each->isSoloExempt()) continue;
        setMuteFlag(each, each->hasFlag(State::savedMuteFlag));
        each->setFlag(State::soloFlag, each->applySolo(false));
    }
}

// Soloed members are unmuted, all others muted; exempt members are left alone.
void PStudio::applyImpliedMutes() {
    for (State* each : soloMembers) {
        if (!each->isSoloExempt() && each->isMuted() != !each->isSoloed()) setMuteFlag(each, !each->isSoloed());
    }
}

// A leader is soloed with any of its followers and stays so while one of them is.
void PStudio::soloLeader(PSoloMuteState* member, bool solo) {
    State* leader = member->getLeader();
    if (!leader) return;
    if (solo && !leader->isSoloed()) applySolo(leader, true);
    if (!solo && leader->isSoloed() && !anyFollowerSoloed(leader)) applySolo(leader, false);
}

bool PStudio::anyFollowerSoloed(const PSoloMuteState* leader) {
    const auto& followers = leader->getFollowers();
    return std::any_of(followers.begin(), followers.end(), [](const State* each) { return each->isSoloed(); });
}

// While a solo is active, muting a member means taking it out of the solo.
bool PStudio::setMute(PSoloMuteState* member, bool mute) {
    if (!member) return false;
    if (isSoloActive()) {
        setSolo(member, !mute);
    } else {
        setMuteFlag(member, mute);
        member->setFlag(State::savedMuteFlag, member->isMuted());
        if (const PSoloMuteState::MemberList* group = member->getLinkGroup()) {
            for (State* linked : PSoloMuteState::MemberList(*group)) {
                if (linked != member && linked->isMuted() != mute) setMute(linked, mute);
            }
        }
        for (State* follower : std::vector<State*>(member->getFollowers())) setMute(follower, mute);
    }
    updateSoloIndicator();
    updateMuteIndicator();
    return true;
}

// A member that stops being exempt while a solo is active is muted like every other.
bool PStudio::setSoloExempt(PSoloMuteState* member, bool exempt) {
    if (!member) return false;
    if (exempt) {
        if (member->isSoloed()) requestSolo(member, false);
        member->setFlag(State::soloExemptFlag, true);
        setMuteFlag(member, false);
    } else {
        member->setFlag(State::soloExemptFlag, false);
        if (isSoloActive()) {
            setSolo(member, false);
            member->setFlag(State::savedMuteFlag, member->isMuted());
            if (!member->isSoloed()) setMuteFlag(member, true);
        }
    }
    updateMuteIndicator();
    return true;
}

bool PStudio::clearAllSolo() {
    for (std::size_t i = 0; i < soloMembers.size(); ++i) setSolo(soloMembers[i], false);
    soloCount = 0;
    updateSoloIndicator();
    updateMuteIndicator();
    return true;
}

bool PStudio::clearAllMute() {
    if (!isSoloActive()) {
        for (std::size_t i = 0; i < soloMembers.size(); ++i) setMute(soloMembers[i], false);
    }
    updateSoloIndicator();
    updateMuteIndicator();
    return true;
}

bool PStudio::isMuteIndicatorOn() const {
    return muteIndicator->getValue() != 0;
}

bool PStudio::updateSoloIndicator() {
    soloIndicator->setValue(isSoloActive() ? 1 : 0);
    soloIndicator->setClient(this, soloIndicatorTag);
    return true;
}

bool PStudio::updateMuteIndicator() {
    const bool anyMuted =
        std::any_of(soloMembers.begin(), soloMembers.end(), [](const State* each) { return each->isMuted(); });
    muteIndicator->setValue(anyMuted ? 1 : 0);
    muteIndicator->setClient(this, muteIndicatorTag);
    return true;
}
