#pragma once

// One audio event an audio function works on, with the edit context of the
// level that shows it (retained while the entry lives).

#include "audio/Retained.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"

#include <vector>

class MAudioEvent;

class PEventTarget {
public:
    PEventTarget(MAudioEvent* event, MContext* context) : event(event), context(retained(context)) { }
    PEventTarget(const PEventTarget& other) : event(other.event), context(retained(other.context.get())) { }
    PEventTarget(PEventTarget&&) noexcept = default;
    PEventTarget& operator=(const PEventTarget& other) {
        if (this != &other) {
            event = other.event;
            context.reset(retained(other.context.get()));
        }
        return *this;
    }
    PEventTarget& operator=(PEventTarget&&) noexcept = default;

    MAudioEvent* getEvent() const { return event; }
    MContext* getContext() const { return context.get(); }

private:
    MAudioEvent* event { nullptr };  // not retained: its node holds it for the request
    FSharedHolder<MContext> context;
};

using PEventTargetList = std::vector<PEventTarget>;
