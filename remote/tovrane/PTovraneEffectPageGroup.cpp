#include "remote/tovrane/PTovraneEffectPageGroup.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "remote/tovrane/PTovraneRemoteBank.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(PTovraneEffectPageGroup, PTovranePageGroup, 0)

namespace {

constexpr std::int32_t effectGroupSelectTag { 4000 };
constexpr std::int32_t effectGroupSelectedChannel { -2 };
constexpr int effectGroupStrips { 8 };

}  // namespace

PTovraneEffectPageGroup::PTovraneEffectPageGroup(const char* name, PTovraneRemoteBank* bank, const Effect& effect,
                                                 const CellWidths* widths, int line0Row, int line1Row, UIntValue* page)
    : PTovranePageGroup(name, widths, line0Row, line1Row, page),
      bank(bank),
      effect(effect),
      effectNameValue(new UEffectValue(bank, effect.firstParam, effect.device, effect.channel)) {
}

PTovraneEffectPageGroup::~PTovraneEffectPageGroup() {
    watch(typeValue, nullptr);
    watch(selectionValue, nullptr);
}

void PTovraneEffectPageGroup::watch(UValue*& held, UValue* value) {
    if (held) held->removeDependent(this);
    held = value;
    if (held) held->addDependent(this);
}

bool PTovraneEffectPageGroup::addPageWithWidths(const char* layer, const CellWidths* widths) {
    if (!appendPage(layer)) return false;
    if (static_cast<int>(pages.size()) <= maxPageWidths) pageWidths[pages.size() - 1] = widths;
    return true;
}

bool PTovraneEffectPageGroup::activate() {
    if (!bank) return true;
    if (effect.channel == effectGroupSelectedChannel)
        watch(selectionValue, bank->getValueOf(effectGroupSelectTag, effect.device, -1));
    watch(typeValue, bank->getValueOf(effect.typeTag, effect.device, effect.channel));
    countPages();
    return true;
}

bool PTovraneEffectPageGroup::deactivate() {
    watch(selectionValue, nullptr);
    watch(typeValue, nullptr);
    return true;
}

bool PTovraneEffectPageGroup::hasValue(std::int32_t tag) const {
    return bank && bank->getValueOf(tag, effect.device, effect.channel) != nullptr;
}

// A bisection for the first tag without a value, finished by single steps.
void PTovraneEffectPageGroup::countPages() {
    std::int32_t half = (effect.lastParam - effect.firstParam + 1) / 2;
    std::int32_t tag = effect.firstParam + half;
    while (half > 0) {
        half = (half + 1) / 2;
        if (hasValue(tag)) {
            if (half < 2) {
                for (std::int32_t steps = 0; steps < 2 * half + 1 && hasValue(tag); ++steps) ++tag;
                break;
            }
            tag += half;
        } else {
            if (half < 2) {
                for (std::int32_t steps = 0; steps < 2 * half && !hasValue(tag - 1) && tag > effect.firstParam; ++steps)
                    --tag;
                break;
            }
            tag -= half;
        }
    }
    tag = std::clamp(tag, effect.firstParam, effect.lastParam);
    pageValue->setMax((effect.paramsPerPage + tag - effect.firstParam - 1) / effect.paramsPerPage);
}

CmText PTovraneEffectPageGroup::getPageName() const {
    return CmText(pageAt(pageValue->getValue() == 0 ? 0 : 1));
}

void PTovraneEffectPageGroup::getDisplayRows(int& line0, int& line1) const {
    if (pageValue->getValue() == 0) {
        PTovranePageGroup::getDisplayRows(line0, line1);
    } else {
        line0 = 3;
        line1 = 2;
    }
}

const PTovraneEffectPageGroup::CellWidths* PTovraneEffectPageGroup::getCellWidths() const {
    if (pageValue->getValue() == 0 || !pageWidths[1]) return cellWidths;
    return pageWidths[1];
}

CmText PTovraneEffectPageGroup::effectName() const {
    return UEffectValue::effectName(bank, effect.firstParam, effect.device, effect.channel);
}

void PTovraneEffectPageGroup::formatTitle(CmText& out) const {
    const int page = pageValue->getValue();
    const CmText shown = page == 0 ? CmText() : effectName();
    char text[64];
    if (pageValue->getMax() >= wideTitlePages) {
        std::snprintf(text, sizeof text, "%-10.10s%-20.20sPage:%5d", getName().getChars(), shown.getChars(), page + 1);
    } else {
        std::snprintf(text, sizeof text, "%-10.10s%-20.20sPage:%2.2d/%2.2d", getName().getChars(), shown.getChars(),
                      page + 1, pageValue->getMax() + 1);
    }
    out.assign(text);
}

std::int32_t PTovraneEffectPageGroup::stripTag(int strip) const {
    if (strip < 0 || strip >= effectGroupStrips) return -1;
    const std::int32_t tag = effect.firstParam + effect.paramsPerPage * (pageValue->getValue() - 1) +
                             strip * effect.paramsPerPage / effectGroupStrips;
    return tag < effect.firstParam || tag > effect.lastParam ? -1 : tag;
}

UValue* PTovraneEffectPageGroup::getStripParameter(int strip) const {
    if (pageValue->getValue() == 0 && strip == effectNameStrip) return effectNameValue.get();
    const std::int32_t tag = stripTag(strip);
    return tag < 0 || !bank ? nullptr : bank->getValueOf(tag, effect.device, effect.channel);
}

bool PTovraneEffectPageGroup::getStripParameterName(int strip, CmText& text) const {
    const std::int32_t tag = stripTag(strip);
    return tag >= 0 && bank && bank->getParameterNameOf(tag, effect.device, effect.channel, text);
}

bool PTovraneEffectPageGroup::getStripParameterText(int strip, CmText& text, int width) const {
    const std::int32_t tag = stripTag(strip);
    return tag >= 0 && bank && bank->getParameterTextOf(tag, effect.device, effect.channel, text, width);
}

void PTovraneEffectPageGroup::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !sender->isKindOf("UValue")) return;
    if (message == UValue::valueDestroyed) {
        sender->removeDependent(this);
        if (sender == typeValue) typeValue = nullptr;
        if (sender == selectionValue) selectionValue = nullptr;
        return;
    }
    if (message != UValue::valueChanged) return;
    const auto* value = static_cast<const UValue*>(sender);
    if (effect.channel == effectGroupSelectedChannel && value->getTag() == effectGroupSelectTag) {
        deactivate();
        activate();
    } else if (value->getTag() == effect.typeTag) {
        countPages();
    }
    if (bank) bank->showPageGroup(this, true);
}
