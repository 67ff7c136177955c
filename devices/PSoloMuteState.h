#pragma once

// The solo and mute state of a channel or track as the studio's solo rule
// sees it: the flags the rule keeps, the link group whose members solo and
// mute together, and the leader a follower solos with it. The owner applies
// what the rule decides (its mute value, its engine channel).

#include <cstdint>
#include <memory>
#include <vector>

class PSoloMuteState {
public:
    static constexpr std::uint32_t soloFlag { 0x1 };
    static constexpr std::uint32_t muteFlag { 0x2 };
    // The member's own mute, kept while a solo mutes it.
    static constexpr std::uint32_t savedMuteFlag { 0x4 };
    static constexpr std::uint32_t soloExemptFlag { 0x8 };

    using MemberList = std::vector<PSoloMuteState*>;

    PSoloMuteState() = default;
    // The flags only: a copy is in no group and follows no one.
    PSoloMuteState(const PSoloMuteState& other) : flags(other.flags) { }
    PSoloMuteState& operator=(const PSoloMuteState&) = delete;
    // Followers forget it as leader; it leaves its link group and its leader's followers.
    virtual ~PSoloMuteState();

    // Applies the mute to the owner and answers the mute now in force.
    virtual bool applyMute(bool mute) = 0;
    // Applies the solo to the owner and answers the solo now in force; an
    // owner without a solo of its own takes the request as it is.
    virtual bool applySolo(bool solo) { return solo; }

    // Flags, as the rule sets them.
    std::uint32_t getFlags() const { return flags; }
    bool hasFlag(std::uint32_t flag) const { return (flags & flag) != 0; }
    void setFlag(std::uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
    bool isSoloed() const { return hasFlag(soloFlag); }
    bool isMuted() const { return hasFlag(muteFlag); }
    bool isSoloExempt() const { return hasFlag(soloExemptFlag); }

    // Link groups: the other's group becomes this member's (one linked to itself is ignored).
    void linkTo(PSoloMuteState* other);
    // Takes the member out of this member's group; a group of one is dissolved.
    void unlink(PSoloMuteState* member);
    // The members linked with this one, this one included; null when in no group.
    const MemberList* getLinkGroup() const { return linkGroup.get(); }

    // Followers: soloing a follower solos its leader. A member that leads this
    // one, directly or not, is refused.
    void addFollower(PSoloMuteState* member);
    const MemberList& getFollowers() const { return followers; }
    PSoloMuteState* getLeader() const { return leader; }

private:
    bool isLedBy(const PSoloMuteState* member) const;
    void leaveLinkGroup();
    void removeFollower(PSoloMuteState* member);

    std::uint32_t flags { 0 };
    MemberList followers;
    std::shared_ptr<MemberList> linkGroup;
    PSoloMuteState* leader { nullptr };
};
