#pragma once

// What an automation track accepts while it is edited: parameter points
// only. With a tag set, every point it places or duplicates is given that
// tag (the parameter the lane shows).

#include "engine/MEventEditHandler.h"

#include <cstdint>

class MAutoParamEditHandler : public MEventEditHandler {
public:
    static constexpr std::int32_t anyTag { -1 };

    explicit MAutoParamEditHandler(std::int32_t tag = anyTag) : tag(tag) { }

    bool canAccept(MContext* context, MEvent* event, CmObject* object) override;
    MEvent* placeEvent(MContext* context, CmObject* object, double time) override;
    bool duplicateAll(CmObject* argument, const std::vector<MEvent*>& source, MEventList& target, int mode) override;

    void setTag(std::int32_t newTag) { tag = newTag; }
    std::int32_t getTag() const { return tag; }

private:
    static bool isPoint(const CmObject* object);
    void retag(MEvent* event) const;

    std::int32_t tag { anyTag };
};
