#include "audio/editors/part/PAudioPartEditorLayout.h"

#include "collect/FStream.h"

#include <cmath>

bool PAudioPartEditorLayout::write(FStream& stream) const {
    return stream.writeUInt32(tag) && stream.writeInt16(showInfo) && stream.writeInt32(snapMode) &&
           stream.writeDouble(verticalZoom) && stream.writeInt32(verticalScroll) && stream.writeInt32(dataZoom) &&
           stream.writeInt16(solo);
}

PAudioPartEditorLayout::Reading PAudioPartEditorLayout::read(FStream& stream) {
    std::uint32_t readTag = 0;
    if (!stream.readUInt32(readTag) || readTag != tag) return Reading::rejected;
    PAudioPartEditorLayout read;
    if (!(stream.readInt16(read.showInfo) && stream.readInt32(read.snapMode) && stream.readDouble(read.verticalZoom) &&
          stream.readInt32(read.verticalScroll) && stream.readInt32(read.dataZoom) && stream.readInt16(read.solo)))
        return Reading::rejected;
    if (!std::isfinite(read.verticalZoom) || read.verticalZoom < smallestZoom || read.verticalZoom > largestZoom)
        return Reading::ignored;
    *this = read;
    return Reading::accepted;
}
