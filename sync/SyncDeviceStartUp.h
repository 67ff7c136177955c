#pragma once

// The start-up of the program's synchronisation devices (the clock and
// timecode generators, the metronome, the timecode reader, the MMC master):
// the kind offered in the studio's device list, then the one device made and
// added to the studio.

#include <cstdint>

class CmObject;

namespace syncdevices {

using Factory = CmObject* (*)(CmObject* studio);

// The flags most of them are added with.
inline constexpr std::uint32_t studioFlags { 5 };

// A null kind name offers no kind. True (a start-up hook goes on) even
// without a studio, which then gets no device.
bool addToStudio(const char* kindName, Factory factory, std::uint32_t flags);

}  // namespace syncdevices
