#pragma once

// Stands for an object that receives messages, under an id of its own that
// orders receivers.

#include "collect/CmObject.h"

#include <cstdint>

class FReceiver : public CmObject {
    TARVEX_CLASS(FReceiver)

    // Takes the next receiver id.
    explicit FReceiver(CmObject* target = nullptr);
    FReceiver(const FReceiver&) = delete;
    FReceiver& operator=(const FReceiver&) = delete;
    ~FReceiver() override;

    // By id: 0 when equal, 1 when this id is higher, -1 when lower.
    int compare(const CmObject* other) const override;

    std::int32_t getId() const { return id; }
    CmObject* getTarget() const { return target; }

private:
    std::int32_t id { 0 };
    CmObject* target { nullptr };
};
