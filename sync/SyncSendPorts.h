#pragma once

// The outputs a timecode or clock generator feeds: a container in the
// "Transport" defaults section of texts in pairs, a device name, then the
// name of one of that device's inputs.

class CmContainer;
class PDevice;

namespace syncsendports {

inline constexpr const char* defaultsSection { "Transport" };

// The stored pairs, or null when nothing (or an empty container) is stored.
const CmContainer* readPairs(const char* key);
// Stores the pairs given as alternating device and input names (tests and
// the synchronisation dialog); no pairs store an empty container, which
// reads back as none.
void storePairs(const char* key, const char* const* names, int count);
// Connects the device's output 0 to every input the pairs name; pairs with
// a missing name, device or input are passed over. The number connected.
int connectOutput(PDevice* device, const CmContainer& pairs);

}  // namespace syncsendports
