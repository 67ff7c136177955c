#include "audiofile/CodecAttributes.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(CodecAttributes, FShared, 0)

bool CodecAttributes::getChannelMask(std::uint32_t& mask) const {
    if (extraBytes.size() < channelMaskOffset + 4) return false;
    mask = 0;
    for (int i = 3; i >= 0; --i) mask = (mask << 8) | extraBytes[channelMaskOffset + i];
    return true;
}

bool CodecAttributes::getSubFormatTag(std::int32_t& tag) const {
    if (formatTag != extensibleTag || extraBytes.size() < subFormatOffset + 2) return false;
    tag = extraBytes[subFormatOffset] | extraBytes[subFormatOffset + 1] << 8;
    return true;
}
