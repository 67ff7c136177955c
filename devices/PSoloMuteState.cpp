#include "devices/PSoloMuteState.h"

#include <algorithm>

PSoloMuteState::~PSoloMuteState() {
    for (PSoloMuteState* follower : followers) follower->leader = nullptr;
    leaveLinkGroup();
    if (leader) leader->removeFollower(this);
}

void PSoloMuteState::linkTo(PSoloMuteState* other) {
    if (!other || other == this) return;
    if (!other->linkGroup) other->linkGroup = std::make_shared<MemberList>(MemberList { other });
    if (linkGroup == other->linkGroup) return;
    leaveLinkGroup();
    linkGroup = other->linkGroup;
    linkGroup->push_back(this);
}

void PSoloMuteState::unlink(PSoloMuteState* member) {
    if (!member || !linkGroup || member->linkGroup != linkGroup) return;
    member->leaveLinkGroup();
}

void PSoloMuteState::addFollower(PSoloMuteState* member) {
    if (!member || member == this || member->leader == this || isLedBy(member)) return;
    if (member->leader) member->leader->removeFollower(member);
    followers.push_back(member);
    member->leader = this;
}

// Whether the member leads this one, directly or through other leaders: it
// cannot follow this one, or soloing and muting would go round for ever.
bool PSoloMuteState::isLedBy(const PSoloMuteState* member) const {
    for (const PSoloMuteState* up = leader; up; up = up->leader) {
        if (up == member) return true;
    }
    return false;
}

// A group left with one member is no group at all.
void PSoloMuteState::leaveLinkGroup() {
    if (!linkGroup) return;
    const std::shared_ptr<MemberList> group = std::move(linkGroup);
    std::erase(*group, this);
    if (group->size() == 1) group->front()->linkGroup.reset();
}

void PSoloMuteState::removeFollower(PSoloMuteState* member) {
    std::erase(followers, member);
    member->leader = nullptr;
}
