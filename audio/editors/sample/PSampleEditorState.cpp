#include "audio/editors/sample/PSampleEditorState.h"

#include "collect/FStream.h"

namespace {

bool readSwitch(FStream* stream, bool& out) {
    std::int16_t value = 0;
    if (!stream->readInt16(value)) return false;
    out = value != 0;
    return true;
}

}  // namespace

bool PSampleEditorState::write(FStream* stream) const {
    return stream->writeInt32(currentTag) && stream->writeInt16(showRegions ? 1 : 0) &&
           stream->writeInt16(showInfo ? 1 : 0) && stream->writeInt16(levelScaleMode) &&
           stream->writeInt16(showLevelScale ? 1 : 0) && stream->writeInt16(zeroAxis ? 1 : 0) &&
           stream->writeInt16(halfLevelAxis ? 1 : 0) && stream->writeDouble(verticalZoom) &&
           stream->writeInt32(verticalScroll) && stream->writeInt32(regionWidth);
}

bool PSampleEditorState::read(FStream* stream) {
    if (!stream->readInt32(tag)) return false;
    if (tag != currentTag && tag != withoutWidthTag && tag != axesOnlyTag) return false;
    hasZoomAndScroll = tag != axesOnlyTag;
    hasRegionWidth = tag == currentTag;
    if (!readSwitch(stream, showRegions) || !readSwitch(stream, showInfo) || !stream->readInt16(levelScaleMode) ||
        !readSwitch(stream, showLevelScale) || !readSwitch(stream, zeroAxis) || !readSwitch(stream, halfLevelAxis))
        return false;
    if (!hasZoomAndScroll) return true;
    if (!stream->readDouble(verticalZoom) || !stream->readInt32(verticalScroll)) return false;
    return !hasRegionWidth || stream->readInt32(regionWidth);
}
