#include "remote/mackie/PPageGroupRemote.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GAction.h"
#include "gui/application/UApplication.h"
#include "gui/application/UController.h"
#include "remote/mackie/PPageGroupRemoteBank.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(PPageGroupRemote, PUniRemote, 0)

const std::uint8_t PPageGroupRemote::sixes[32] { 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                                                 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6 };

PPageGroupRemote::PPageGroupRemote(const char* name) : PUniRemote(name) {
    for (auto& row : rows) row.fill(' ');
    for (auto& line : sentLines) line.fill(resend);
}

PPageGroupRemote::~PPageGroupRemote() = default;

PPageGroupRemoteBank* PPageGroupRemote::getPageGroupBank() const {
    PUniRemoteBank* bank = getCurrentBank();
    return bank && bank->isKindOf("PPageGroupRemoteBank") ? static_cast<PPageGroupRemoteBank*>(bank) : nullptr;
}

std::string PPageGroupRemote::rowText(int row) const {
    if (row < 0 || row >= rowCount) return {};
    return std::string(rows[static_cast<std::size_t>(row)].data(), rowWidth);
}

void PPageGroupRemote::clearRow(int row) {
    setRowText(" ", row, 0, rowWidth);
}

void PPageGroupRemote::setRowText(const char* text, int row, int column, int width) {
    if (row < 0 || row >= rowCount || column < 0 || column >= rowWidth) return;
    width = std::min(width, rowWidth - column);
    if (width <= 0) return;
    const char* source = text ? text : "";
    auto& target = rows[static_cast<std::size_t>(row)];
    bool ended = false;
    for (int i = 0; i < width; ++i) {
        if (!ended && source[i] == '\0') ended = true;
        target[static_cast<std::size_t>(column + i)] = ended ? ' ' : static_cast<char>(source[i] & 0x7F);
    }
    if (rowShown(row)) displayDirty = true;
}

void PPageGroupRemote::setLineRow(int line, int row) {
    if (line < 0 || line >= lineCount || row < 0 || row >= rowCount) return;
    auto& shown = lineRows[static_cast<std::size_t>(line)];
    if (shown == row) return;
    shown = static_cast<std::int16_t>(row);
    displayDirty = true;
}

void PPageGroupRemote::toggleValueRow() {
    if (savedLineRow < 0) {
        savedLineRow = lineRows[0];
        setLineRow(0, valuesRow);
    } else {
        setLineRow(0, savedLineRow);
        savedLineRow = -1;
    }
}

int PPageGroupRemote::handleMessage(FMessage* message) {
    if (message->isId(actionMessage)) {
        CmObject* object = message->getObjectAttribute(GAction::actionAttribute);
        const auto* action = object && object->isKindOf("GAction") ? static_cast<const GAction*>(object) : nullptr;
        if (action && action->getCategory() == getCommandCategory().getChars() &&
            action->getName() == switchDisplayCommand) {
            const PPageGroupRemoteBank* bank = getPageGroupBank();
            if (bank && bank->allowsValueRow(-1)) {
                toggleValueRow();
                valueRowNoTimeout = true;
            }
            return 1;
        }
    }
    return PUniRemote::handleMessage(message);
}

bool PPageGroupRemote::activate() {
    if (!PUniRemote::activate()) return false;
    setRowText(preparingText, 0, 0, rowWidth);
    const UController* controller = UController::get();
    const UApplication* application = UApplication::get();
    const std::string about = std::string(controller ? controller->getApplicationName() : "") + " - " +
                              (application && application->getVersionText() ? application->getVersionText() : "");
    setRowText(about.c_str(), 1, 0, rowWidth);
    setLineRow(0, 0);
    setLineRow(1, 1);
    displayDirty = true;
    flushDisplay();
    return true;
}

// The surface goes dark before the ports close: rows 0 and 1 are blanked,
// shown and flushed; the output socket sends what it was handed.
bool PPageGroupRemote::deactivate() {
    if (isActive()) {
        clearRow(0);
        clearRow(1);
        setLineRow(0, 0);
        setLineRow(1, 1);
        savedLineRow = -1;
        displayDirty = true;
        flushDisplay();
    }
    return PUniRemote::deactivate();
}

void PPageGroupRemote::refreshParameters() {
    for (auto& line : sentLines) line.fill(resend);
    displayDirty = true;
    PUniRemote::refreshParameters();
}
