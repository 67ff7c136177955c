#pragma once

// The copied events of one source track inside a transfer matrix: starts
// relative to the copied range in the source track's local units, with the
// source track event's class, its index among the copied views and its
// time domain, by which a receiver matches its own tracks.

#include "collect/CmILink.h"
#include "collect/CmText.h"
#include "transport/TTimeDomain.h"

#include <cstdint>
#include <vector>

class MContext;
class MEvent;

class MTransferTrack : public CmILink {
    TARVEX_CLASS(MTransferTrack)

    MTransferTrack() = default;
    // The class of the context's event, the index and the context's domain.
    MTransferTrack(const MContext* context, std::int32_t index);
    // Clones of the events, the class, the index and the domain.
    MTransferTrack(const MTransferTrack& other);
    MTransferTrack& operator=(const MTransferTrack&) = delete;
    // Releases the events.
    ~MTransferTrack() override;

    CmObject* clone() const override { return new MTransferTrack(*this); }

    // Takes over the caller's reference.
    void addEvent(MEvent* event);
    const std::vector<MEvent*>& getEvents() const { return events; }
    const CmText& getTrackClass() const { return trackClass; }
    std::int32_t getIndex() const { return index; }
    const TTimeDomain& getTimeDomain() const { return domain; }

private:
    std::vector<MEvent*> events;  // owned
    CmText trackClass;
    std::int32_t index { 0 };
    TTimeDomain domain;
};
