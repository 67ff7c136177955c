#include "midi/editors/PMidiEditorLayout.h"

#include "collect/FStream.h"

#include <algorithm>
#include <cmath>

bool PMidiEditorLayout::write(FStream& stream) const {
    return stream.writeUInt32(currentTag) && stream.writeInt16(solo) && stream.writeInt16(insertVelocity) &&
           stream.writeInt16(noteColors) && stream.writeInt32(laneHeight) && stream.writeInt16(lengthSnap) &&
           stream.writeInt16(showInfo) && stream.writeInt16(musicalAxis) && stream.writeDouble(verticalZoom) &&
           stream.writeInt32(verticalScroll);
}

PMidiEditorLayout::Reading PMidiEditorLayout::read(FStream& stream) {
    std::uint32_t tag = 0;
    if (!stream.readUInt32(tag) || (tag != currentTag && tag != olderTag)) return Reading::rejected;
    PMidiEditorLayout read;
    bool complete = stream.readInt16(read.solo) && stream.readInt16(read.insertVelocity) &&
                    stream.readInt16(read.noteColors) && stream.readInt32(read.laneHeight) &&
                    stream.readInt16(read.lengthSnap) && stream.readInt16(read.showInfo) &&
                    stream.readInt16(read.musicalAxis);
    read.hasZoomAndScroll = tag == currentTag;
    if (read.hasZoomAndScroll)
        complete = complete && stream.readDouble(read.verticalZoom) && stream.readInt32(read.verticalScroll);
    if (!complete) return Reading::rejected;
    const bool zoomUsable =
        std::isfinite(read.verticalZoom) && read.verticalZoom >= smallestZoom && read.verticalZoom <= largestZoom;
    if (read.hasZoomAndScroll && (!zoomUsable || read.verticalScroll < 0)) return Reading::ignored;
    read.laneHeight = std::max(read.laneHeight, smallestLaneHeight);
    if (!read.hasZoomAndScroll) {
        read.verticalZoom = verticalZoom;
        read.verticalScroll = verticalScroll;
    }
    *this = read;
    return Reading::accepted;
}
