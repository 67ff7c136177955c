#include "storage/FFileSystem.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FGlobalInstance.h"
#include "collect/FPath.h"
#include "collect/UProgressDialogClient.h"
#include "collect/UTranslationRecord.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"

#include <climits>
#include <memory>

TARVEX_DEFINE_CLASS_NO_FACTORY(FFileSystem, CmObject, 0)

UTranslationRecord FFileSystem::copyingText { "Copying File: " };

namespace {

// The progress dialog counts in int32 steps: larger files are counted in
// units of several bytes.
std::int64_t progressUnitFor(std::int64_t size) {
    return size / INT_MAX + 1;
}

}  // namespace

FFileSystem* FFileSystem::getCurrent() {
    if (current != nullptr) return current;
    return FGlobalInstance<FNFileSystem>::get();
}

FPath* FFileSystem::copyFile(FPath* source, FPath* destination, UProgressDialogClient* progress) {
    return copyContents(source, destination, progress) ? destination : nullptr;
}

bool FFileSystem::copyContents(FPath* source, FPath* destination, UProgressDialogClient* progress) {
    if (source == nullptr || destination == nullptr || !exists(source) || exists(destination)) return false;
    const std::int64_t size = getFileSize(source);
    const std::int64_t unit = progressUnitFor(size);
    bool cancelled = false;
    const bool reporting = progress != nullptr && size > 0;
    if (reporting) {
        progress->begin();
        progress->setMinimum(0);
        progress->setMaximum(static_cast<int>(size / unit));
        progress->setValue(0);
        progress->setText((CmText(getTranslatedString(&copyingText)) + source->getNameText()).getChars());
        progress->setCancelFlag(&cancelled);
    }
    FFileStream* from = openFile(source, FFileStream::readAccess | FFileStream::shareRead);
    FFileStream* to = from ? createFile(destination, FFileStream::writeAccess | FFileStream::createExclusive) : nullptr;
    bool copied = from != nullptr && to != nullptr;
    const std::unique_ptr<char[]> piece(copied ? new char[copyPieceSize] : nullptr);
    std::int64_t done = 0;
    while (copied && !cancelled && !from->atEnd()) {
        const int got = from->read(piece.get(), copyPieceSize);
        copied = got > 0 && to->write(piece.get(), got) == got;
        done += got;
        if (reporting) progress->setValue(static_cast<int>(done / unit));
    }
    if (reporting) {
        progress->setCancelFlag(nullptr);
        progress->end();
    }
    closeFile(from);
    int closeError = 0;
    if (to != nullptr) closeFile(to, &closeError);
    copied = copied && !cancelled && closeError == 0;
    if (!copied && to != nullptr) deleteFile(destination);
    return copied;
}
