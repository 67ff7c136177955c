#include "gui/dragdrop/UClipboard.h"

#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FTerminator.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UTextFilter.h"
#include "platform/win/WindowSystem.h"

#include <string>

TARVEX_DEFINE_CLASS(UClipboard, UDataPackage, 0)

namespace {

UClipboard* instance { nullptr };

// The clipboard goes while the program is still whole: its objects may be of any class.
bool releaseClipboard() {
    if (instance) instance->release();
    instance = nullptr;
    return true;
}

const FTerminator clipboardEnd(&releaseClipboard, "UClipboard");

win::WindowHandle frameWindow() {
    UController* controller = UController::get();
    return controller ? controller->getFrameWindow() : win::WindowHandle {};
}

}  // namespace

UClipboard* UClipboard::getInstance() {
    if (!instance) instance = new UClipboard;
    return instance;
}

bool UClipboard::addObject(CmObject* object) {
    const UConverter* converter = UConverter::getCurrent();
    const FFileType& text = UTextFilter::getTextFileType();
    win::WindowSystem* system = win::WindowSystem::get();
    if (object && converter && system && converter->canWriteObject(object, &text)) {
        auto* stream = new FMemoryStream;
        stream->setContentType(&text);
        if (converter->writeObject(object, stream) && system->openClipboard(frameWindow())) {
            system->emptyClipboard();
            system->setClipboardText(std::string(stream->getData() ? stream->getData() : "", stream->getLength()));
            system->closeClipboard();
        }
        stream->release();
    }
    return UDataPackage::addObject(object);
}

void UClipboard::removeAll() {
    win::WindowSystem* system = win::WindowSystem::get();
    if (system && system->openClipboard({})) {
        system->emptyClipboard();
        system->closeClipboard();
    }
    UDataPackage::removeAll();
}
