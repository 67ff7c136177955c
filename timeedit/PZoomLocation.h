#pragma once

// One stored visible range of a time editor, named for the zoom memory's menu.

#include "collect/GModel.h"
#include "transport/TTime.h"

#include <cstdint>

class PZoomLocation : public GModel {
    TARVEX_CLASS(PZoomLocation)

    static constexpr const char* defaultName { "No name" };
    static constexpr std::int32_t unsetReserved { -1 };

    PZoomLocation() : PZoomLocation(defaultName) { }
    explicit PZoomLocation(const char* name);
    PZoomLocation(const char* name, const TTime& start, const TTime& end);
    PZoomLocation(const PZoomLocation& other) = default;

    CmObject* clone() const override { return new PZoomLocation(*this); }
    // Name, start, end and the two reserved words; a time that is not a
    // finite number is refused, so a damaged file cannot set a range of it.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    const TTime& getStart() const { return start; }
    const TTime& getEnd() const { return end; }
    void setRange(const TTime& newStart, const TTime& newEnd);

private:
    TTime start;
    TTime end;
    // Kept as read so that a file keeps them through a save.
    std::int32_t firstReserved { unsetReserved };
    std::int32_t secondReserved { unsetReserved };
};
