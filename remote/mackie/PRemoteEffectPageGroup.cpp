#include "remote/mackie/PRemoteEffectPageGroup.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteBankValueEntry.h"
#include "remote/mackie/PPageGroupRemoteBank.h"
#include "remote/mackie/URemoteEffectValue.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS_NO_FACTORY(PRemoteEffectPageGroup, PRemotePageGroup, 0)

namespace {

constexpr int effectGroupWideTitlePages { 98 };
constexpr int effectGroupValueTextWidth { 10 };

}  // namespace

PRemoteEffectPageGroup::PRemoteEffectPageGroup(PPageGroupRemoteBank* bank, const char* name, UIntValue* pageValue,
                                               int line0Row, int line1Row, const std::uint8_t* cellWidths,
                                               const Setup& setup)
    : PRemotePageGroup(name, pageValue, line0Row, line1Row, cellWidths),
      bank(bank),
      setup(setup),
      effectNameValue(new URemoteEffectValue(bank, setup.typeTag, setup.typeDevice, setup.typeChannel)) {
}

PRemoteEffectPageGroup::~PRemoteEffectPageGroup() {
    deactivate();
}

bool PRemoteEffectPageGroup::addPageWithWidths(const char* layerName, const std::uint8_t* widths) {
    if (!PRemotePageGroup::addPage(layerName)) return false;
    const int count = storedPageCount();
    if (count < maxPages) pageWidths[static_cast<std::size_t>(count)] = widths;
    return true;
}

void PRemoteEffectPageGroup::watch(UValue*& slot, UValue* value) {
    if (slot) slot->removeDependent(this);
    slot = value;
    if (slot) slot->addDependent(this);
}

bool PRemoteEffectPageGroup::activate() {
    if (bank) {
        if (setup.paramChannel == PUniRemoteBankValueEntry::selectedChannel)
            watch(selectionValue, bank->getValue(PUniRemote::selectedChannelTag, setup.paramDevice,
                                                 PUniRemoteBankValueEntry::deviceChannel));
        watch(typeValue, bank->getValue(setup.typeTag, setup.typeDevice, setup.typeChannel));
    }
    countPages();
    return true;
}

bool PRemoteEffectPageGroup::deactivate() {
    watch(selectionValue, nullptr);
    watch(typeValue, nullptr);
    return true;
}

void PRemoteEffectPageGroup::countPages() {
    const auto has = [this](std::int32_t tag) {
        return bank && bank->getValue(tag, setup.paramDevice, setup.paramChannel) != nullptr;
    };
    std::int32_t step = (setup.lastParam - setup.firstParam + 1) / 2;
    std::int32_t x = setup.firstParam + step;
    bool walkUp = false;
    bool walkDown = false;
    while (step > 0) {
        step = (step + 1) / 2;
        if (has(x)) {
            if (step < 2) {
                walkUp = true;
                break;
            }
            x += step;
        } else {
            if (step < 2) {
                walkDown = true;
                break;
            }
            x -= step;
        }
    }
    if (walkDown) {
        for (int i = 0; i < 2 * step + 1; ++i) {
            --x;
            if (has(x)) break;
        }
        ++x;
    } else if (walkUp) {
        for (int i = 0; i < 2 * step + 1; ++i) {
            ++x;
            if (!has(x)) break;
        }
    }
    x = std::clamp(x, setup.firstParam, setup.lastParam);
    const int count = x - setup.firstParam;
    pageValue->setMax((count + setup.paramsPerPage - 1) / setup.paramsPerPage);
}

int PRemoteEffectPageGroup::getPageCount() const {
    return pageValue->getMax() + 1;
}

std::string PRemoteEffectPageGroup::getPageName() const {
    if (pages.empty()) return {};
    if (pageValue->getValue() == 0 || pages.size() < 2) return pages[0];
    return pages[1];
}

std::string PRemoteEffectPageGroup::pageNumberTitle(const std::string& first, const std::string& second) const {
    if (pageValue->getMax() <= effectGroupWideTitlePages)
        return title(first, second, pageValue->getValue(), getPageCount());
    char text[128];
    std::snprintf(text, sizeof text, "%-21.21s%-24.24sPage:%5d", first.c_str(), second.c_str(),
                  pageValue->getValue() + 1);
    std::string row(text);
    row.resize(titleWidth, ' ');
    return row;
}

std::string PRemoteEffectPageGroup::formatTitle() const {
    std::string second;
    if (pageValue->getValue() > 0 && bank) {
        CmText parameterName;
        CmText valueText;
        bank->getParameterName(setup.firstParam, setup.paramDevice, setup.paramChannel, parameterName);
        bank->getParameterText(setup.firstParam, setup.paramDevice, setup.paramChannel, valueText,
                               effectGroupValueTextWidth);
        second = URemoteEffectValue::effectName(parameterName.getChars() ? parameterName.getChars() : "",
                                                valueText.getChars() ? valueText.getChars() : "");
    }
    return pageNumberTitle(name.getChars(), second);
}

void PRemoteEffectPageGroup::getDisplayRows(int& line0, int& line1) const {
    if (pageValue->getValue() > 0) {
        line0 = 3;
        line1 = 2;
        return;
    }
    PRemotePageGroup::getDisplayRows(line0, line1);
}

const std::uint8_t* PRemoteEffectPageGroup::getCellWidths() const {
    if (pageValue->getValue() > 0 && pageWidths[2]) return pageWidths[2];
    return cellWidths;
}

std::int32_t PRemoteEffectPageGroup::stripTag(int strip) const {
    const int page = pageValue->getValue();
    const std::int32_t tag =
        strip * setup.paramsPerPage / setup.stripCount + setup.firstParam + setup.paramsPerPage * (page - 1);
    return tag < setup.firstParam || tag > setup.lastParam ? -1 : tag;
}

UValue* PRemoteEffectPageGroup::getStripParameter(int strip) const {
    if (pageValue->getValue() == 0 && strip == namePageStrip) return effectNameValue.get();
    const std::int32_t tag = stripTag(strip);
    return tag < 0 || !bank ? nullptr : bank->getValue(tag, setup.paramDevice, setup.paramChannel);
}

bool PRemoteEffectPageGroup::getStripParameterName(int strip, CmText& text) const {
    const std::int32_t tag = stripTag(strip);
    return tag >= 0 && bank && bank->getParameterName(tag, setup.paramDevice, setup.paramChannel, text);
}

bool PRemoteEffectPageGroup::getStripParameterText(int strip, CmText& text, int width) const {
    const std::int32_t tag = stripTag(strip);
    return tag >= 0 && bank && bank->getParameterText(tag, setup.paramDevice, setup.paramChannel, text, width);
}

void PRemoteEffectPageGroup::follow() {
    deactivate();
    activate();
    if (bank && bank->getCurrentGroup() == this) bank->showPageGroup(this, true);
}

void PRemoteEffectPageGroup::update(CmObject* sender, FChangeMessage message) {
    if (!sender || (sender != typeValue && sender != selectionValue)) return;
    if (message == UValue::valueDestroyed) {
        if (sender == typeValue) typeValue = nullptr;
        if (sender == selectionValue) selectionValue = nullptr;
        return;
    }
    if (message != UValue::valueChanged) return;
    if (sender == selectionValue || !typeValue->isUserEditLocked()) follow();
}
