#include "gui/dragdrop/UTextFilter.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(UTextFilter, UFileFilter, 0)

UTextFilter::UTextFilter() : UFileFilter(nullptr, textClassName, &getTextFileType()) {
}

const FFileType& UTextFilter::getTextFileType() {
    static const FFileType type(typeDescription, typeCode, typeExtension, typeExtension, typeMime);
    return type;
}

bool UTextFilter::read(CmObject* object) {
    FStream* stream = getStream();
    if (!stream || !object || !object->isKindOf(textClassName)) return false;
    CmText& text = static_cast<CmString*>(object)->getText();
    char chunk[readChunkSize];
    for (;;) {
        const int got = stream->read(chunk, readChunkSize);
        if (got <= 0) break;
        text.append(chunk, got);
    }
    return true;
}

bool UTextFilter::write(const CmObject* object) {
    FStream* stream = getStream();
    if (!stream || !object || !object->isKindOf(textClassName)) return false;
    const CmText& text = static_cast<const CmString*>(object)->getText();
    const int length = text.getLength();
    return length == 0 || stream->write(text.getChars(), length) == length;
}
