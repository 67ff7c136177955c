#pragma once

// The would-be places of dragged events while they are drawn as feedback:
// the events take their trial start and row under the root's write lock,
// so no reader sees them there, and both come back before the lock goes.

#include <cstdint>
#include <vector>

class FRwLock;
class MEditContext;
class MEvent;

class MTrialPlaces {
public:
    MTrialPlaces(MEditContext* context, const std::vector<MEvent*>& events);
    MTrialPlaces(const MTrialPlaces&) = delete;
    MTrialPlaces& operator=(const MTrialPlaces&) = delete;
    ~MTrialPlaces();

private:
    struct Place {
        double start { 0.0 };
        std::int32_t vertical { 0 };
    };
    const std::vector<MEvent*>& events;
    std::vector<Place> saved;
    FRwLock* lock { nullptr };
};
