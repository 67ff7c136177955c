#include "gui/dragdrop/UFileFilter.h"

#include "collect/FClass.h"
#include "collect/FPath.h"
#include "collect/UTranslationRecord.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WindowSystem.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"

#include <cstring>

TARVEX_DEFINE_CLASS(UFileFilter, FShared, 0)

UTranslationRecord UFileFilter::exportTitle { "Export" };
UTranslationRecord UFileFilter::exportFailedText { "Could not export" };

UFileFilter::UFileFilter(FStream* stream, const char* className, const FFileType* fileType)
    : stream(stream), className(className) {
    if (fileType) this->fileType = *fileType;
}

UFileFilter::UFileFilter(const UFileFilter& other)
    : FShared(other), stream(other.stream), fileType(other.fileType), className(other.className) {
}

bool UFileFilter::accepts(const CmObject* object) const {
    return object && !className.isEmpty() && std::strcmp(object->getClassName(), className.getChars()) == 0;
}

bool UFileFilter::exportToFile(const CmObject* object, FPath* path) {
    if (!canWrite()) return false;
    const CmText title = CmText(getTranslatedString(&exportTitle)) + " " + fileType.getDescriptionText();
    FPath* asked = nullptr;
    if (!path) {
        asked = saveQuestion ? saveQuestion(title.getChars(), fileType) : nullptr;
        if (!asked) return false;
        path = asked;
    }
    const bool written = writeToNewFile(object, path);
    if (asked) asked->release();
    return written;
}

bool UFileFilter::writeToNewFile(const CmObject* object, FPath* path) {
    FFileSystem* files = FFileSystem::getCurrent();
    const CmText failedText = CmText(getTranslatedString(&exportFailedText)) + " " + path->getNameText();
    FFileStream* file = files ? files->createFile(path, FFileStream::writeAccess) : nullptr;
    if (!file) {
        // A target the user chose and cannot get is as much a failure as a failed write.
        if (files) tellExportFailed(failedText);
        return false;
    }
    bool written = false;
    setStream(file);
    try {
        written = write(object);
    } catch (...) {
        written = false;
    }
    setStream(nullptr);
    // A file that could not be closed completely is as good as not written.
    int closeError = 0;
    if (!files->closeFile(file, &closeError) || closeError != 0) written = false;
    if (written) return true;
    files->deleteFile(path);
    tellExportFailed(failedText);
    return false;
}

void UFileFilter::tellExportFailed(const CmText& text) {
    if (win::WindowSystem* system = win::WindowSystem::get())
        system->messageBox({}, text.getChars(), "", win::MB_ICONERROR);
}
