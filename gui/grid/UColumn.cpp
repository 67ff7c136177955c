#include "gui/grid/UColumn.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "storage/UTranslator.h"

TARVEX_DEFINE_CLASS(UColumn, CmObject, 1)

UColumn::UColumn(int width, const char* title, int minimumWidth, bool translate)
    : width(width),
      minimumWidth(minimumWidth == -1 ? width : minimumWidth),
      title(title ? title : ""),
      displayTitle(translate ? translateTitle(this->title) : this->title) {
}

CmText UColumn::translateTitle(const CmText& title) {
    const UTranslator* translator = UTranslator::get();
    if (title.isEmpty() || !translator) return title;
    const char* translated = translator->translate(title.getChars());
    return translated && translated[0] != '\0' ? CmText(translated) : title;
}

bool UColumn::readFrom(FArchive* archive) {
    const int stored = archive->getVersion();
    FStream* stream = archive->getStream();
    std::uint32_t storedId = 0;
    if (!stream->readInt32(width) || !stream->readInt32(minimumWidth) || !archive->readText(title) ||
        !stream->readUInt32(storedId)) {
        return false;
    }
    id = static_cast<std::int32_t>(storedId);
    if (stored == 0) {
        bool canMove = false;
        if (!stream->readBool(canMove)) return false;
        setFlag(movable, canMove);
    } else if (!stream->readUInt32(flags)) {
        return false;
    }
    displayTitle = translateTitle(title);
    return archive->getError() == 0;
}

bool UColumn::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return stream->writeInt32(width) && stream->writeInt32(minimumWidth) && archive->writeText(title) &&
           stream->writeUInt32(static_cast<std::uint32_t>(id)) && stream->writeUInt32(flags) &&
           archive->getError() == 0;
}
