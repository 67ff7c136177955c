#include "program/PApplicationBar.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "graphed/GCommand.h"
#include "graphed/GWindowsBrowserWindow.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "gui/controls/UTextButton.h"
#include "gui/geometry/UPoint.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UValue.h"
#include "gui/views/UImage.h"
#include "gui/views/URowColumn.h"
#include "gui/windows/UDesktop.h"

#include <string_view>

TARVEX_DEFINE_CLASS(PApplicationBar, UPanel, 0)

const PApplicationBar::Button PApplicationBar::buttons[buttonCount] {
    { 1000, "New Project", "File", "New" },
    { 1001, "New Library", "File", "New Library" },
    { 1002, "Open Project", "File", "Open" },
    { 1003, "Open Library", "File", "Open Library" },
    { 1004, "Import OMF", "File", "Import OMF" },
    { 1005, "Import MIDI", "File", "Import MIDI File" },
    { 1006, "Commands", "File", "Key Commands" },
    { 1007, "Preferences", "File", "Preferences" },
    { 1008, "Setup", "Devices", "Setup" },
    { 1009, "Windows", "Dummy", windowsCommand },
    { 1010, "Quit", "File", "Quit" },
};

namespace {

const char* nameOf(const UApplication* program) {
    return program && program->getName() ? program->getName() : "";
}

}  // namespace

PApplicationBar::PApplicationBar(UApplication* program)
    : UPanel(URect(initialLeft, initialTop, initialRight, initialBottom), panelStyle, nameOf(program)),
      program(program) {
    build();
    if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(this);
    show();
    if (UController* controller = UController::get()) controller->processPendingMessages();
}

void PApplicationBar::build() {
    auto* column = new URowColumn(URect(0, 0, buttonWidth, buttonHeight), "", 0);
    column->setSpacing(itemSpacing, itemSpacing);
    auto* picture = new UBitmapResource(pictureId, nullptr);
    column->addSubview(new UImage(URect(0, 0, 0, 0), picture));
    picture->release();
    for (const Button& button : buttons) {
        auto* control = new UTextButton(URect(0, 0, buttonWidth, buttonHeight), 0, nullptr, button.title);
        control->setClient(this, button.tag);
        column->addSubview(control);
    }
    addSubview(column);
    const URect size = column->getFrame();
    setSize(UPoint(size.getWidth(), size.getHeight()));
}

void PApplicationBar::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    const std::int32_t tag = value ? value->getTag() : 0;
    if (!value || message != UValue::valueChanged || tag < firstButtonTag || tag >= firstButtonTag + buttonCount)
        return UPanel::update(sender, message);
    execute(buttons[tag - firstButtonTag]);
}

void PApplicationBar::execute(const Button& button) {
    if (std::string_view(button.command) == windowsCommand) {
        GWindowsBrowserWindow::open();
        return;
    }
    FSharedHolder<GCommand> command(new GCommand(button.category, button.command, nullptr));
    command->execute();
}
