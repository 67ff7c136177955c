#include "media/PAudioClipFilter.h"

#include "collect/CmArray.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "graphed/GAction.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UView.h"
#include "gui/windows/UFinderView.h"
#include "gui/windows/UWindow.h"
#include "media/PImportSource.h"
#include "media/PMediaDescriptor.h"
#include "media/PMediaFinder.h"
#include "media/PMediaInsertion.h"
#include "media/PPool.h"
#include "media/PPoolRegions.h"
#include "media/PPoolWindow.h"
#include "media/UChannelValue.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <climits>
#include <string>

TARVEX_DEFINE_CLASS(PAudioClipFilter, CmObjectFilter, 0)

namespace {

constexpr const char* unitTexts[] { "Seconds", "Minutes", "Frames", "Bytes", nullptr };
constexpr const char* modeTexts[] { "Smaller", "Greater", "Between", nullptr };
constexpr const char* bitSizeTexts[] { "8", "16", "20", "24", "32", nullptr };
constexpr const char* boxTitles[] { "Name", "Size", "Bitsize", "Channels" };
constexpr std::int32_t criterionFlags[] { PAudioClipFilter::nameFlag, PAudioClipFilter::sizeFlag,
                                          PAudioClipFilter::bitSizeFlag, PAudioClipFilter::channelsFlag };

std::int32_t readInt(const char* key, std::int32_t fallback) {
    std::int32_t value = fallback;
    if (FDefaultPool* settings = FDefaultPool::getGlobal()) settings->readInt(PAudioClipFilter::section, key, value);
    return value;
}

}  // namespace

PAudioClipFilter::PAudioClipFilter(PMediaFinder* finder)
    : nameValue(new UStringValue("")),
      sizeValue(new UIntValue(0, INT_MAX)),
      sizeHighValue(new UIntValue(0, INT_MAX)),
      sizeUnitsValue(new UStringListValue(unitTexts)),
      sizeModeValue(new UStringListValue(modeTexts)),
      bitSizeValue(new UStringListValue(bitSizeTexts)),
      channelsValue(new UChannelValue(1, maximumChannels)),
      selectButton(new UValue()),
      finder(finder) {
    selectButton->setClient(this, selectInPoolTag);
    for (int i = 0; i < 4; ++i) {
        boxes[i].reset(new UValue());
        boxes[i]->setClient(this, nameTag + i);
    }
    sizeModeValue->setClient(this, sizeModeTag);
    readSettings();
}

PAudioClipFilter::~PAudioClipFilter() {
    for (auto& box : boxes) box->setClient(nullptr, 0);
    sizeModeValue->setClient(nullptr, 0);
    selectButton->setClient(nullptr, 0);
    writeSettings();
}

void PAudioClipFilter::registerDefaults() {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    std::int32_t present = 0;
    if (!settings || settings->readInt(section, flagsKey, present)) return;
    settings->setInt(section, flagsKey, nameFlag);
    settings->setString(section, nameKey, "");
    for (const char* key : { sizeUnitsKey, sizeModeKey, sizeKey, sizeHighKey, bitSizeKey })
        settings->setInt(section, key, 0);
    settings->setInt(section, channelsKey, 1);
}

void PAudioClipFilter::readSettings() {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    const char* name = settings ? settings->findString(section, nameKey) : nullptr;
    nameValue->setText(name ? name : "");
    sizeUnitsValue->setValue(readInt(sizeUnitsKey, 0));
    sizeModeValue->setValue(readInt(sizeModeKey, 0));
    sizeValue->setValue(readInt(sizeKey, 0));
    sizeHighValue->setValue(readInt(sizeHighKey, 0));
    bitSizeValue->setValue(readInt(bitSizeKey, 0));
    channelsValue->setValue(readInt(channelsKey, 1));
    flags = readInt(flagsKey, nameFlag);
    enableCriteria(flags);
}

// The flags come from the criteria switched on when the filter goes.
void PAudioClipFilter::writeSettings() const {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    if (!settings) return;
    std::int32_t inForce = 0;
    if (nameValue->isEnabled()) inForce |= nameFlag;
    if (sizeValue->isEnabled()) inForce |= sizeFlag;
    if (bitSizeValue->isEnabled()) inForce |= bitSizeFlag;
    if (channelsValue->isEnabled()) inForce |= channelsFlag;
    settings->setInt(section, flagsKey, inForce);
    settings->setString(section, nameKey, nameValue->getText().getChars());
    settings->setInt(section, sizeUnitsKey, sizeUnitsValue->getValue());
    settings->setInt(section, sizeModeKey, sizeModeValue->getValue());
    settings->setInt(section, sizeKey, sizeValue->getValue());
    settings->setInt(section, sizeHighKey, sizeHighValue->getValue());
    settings->setInt(section, bitSizeKey, bitSizeValue->getValue());
    settings->setInt(section, channelsKey, channelsValue->getValue());
}

void PAudioClipFilter::enableCriteria(std::int32_t criteria) {
    nameValue->setEnabled(criteria & nameFlag);
    sizeValue->setEnabled(criteria & sizeFlag);
    sizeUnitsValue->setEnabled(criteria & sizeFlag);
    sizeModeValue->setEnabled(criteria & sizeFlag);
    sizeHighValue->setEnabled((criteria & sizeFlag) && sizeModeValue->getValue() == between);
    bitSizeValue->setEnabled(criteria & bitSizeFlag);
    channelsValue->setEnabled(criteria & channelsFlag);
    for (int i = 0; i < 4; ++i) {
        boxes[i]->setNotifyEnabled(false);
        boxes[i]->setValue((criteria & criterionFlags[i]) ? 1 : 0);
        boxes[i]->setNotifyEnabled(true);
    }
}

UValue* PAudioClipFilter::getBox(std::int32_t tag) const {
    return tag >= nameTag && tag <= channelsTag ? boxes[tag - nameTag].get() : nullptr;
}

void PAudioClipFilter::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) {
        CmObjectFilter::update(sender, message);
        return;
    }
    const bool on = value->getValue() != 0;
    switch (value->getTag()) {
    case nameTag: nameValue->setEnabled(on); break;
    case sizeTag:
        sizeValue->setEnabled(on);
        sizeUnitsValue->setEnabled(on);
        sizeModeValue->setEnabled(on);
        sizeHighValue->setEnabled(on && sizeModeValue->getValue() == between);
        break;
    case bitSizeTag: bitSizeValue->setEnabled(on); break;
    case channelsTag: channelsValue->setEnabled(on); break;
    case sizeModeTag: sizeHighValue->setEnabled(sizeValue->isEnabled() && value->getValue() == between); break;
    case selectInPoolTag:
        if (on) selectInPool();
        break;
    default: CmObjectFilter::update(sender, message); break;
    }
}

void PAudioClipFilter::setSearching(UView*, bool done) {
    for (auto& box : boxes) box->setEnabled(done);
    if (done) {
        enableCriteria(flags);
        return;
    }
    flags = 0;
    if (nameValue->isEnabled()) flags |= nameFlag;
    if (sizeValue->isEnabled()) flags |= sizeFlag;
    if (bitSizeValue->isEnabled()) flags |= bitSizeFlag;
    if (channelsValue->isEnabled()) flags |= channelsFlag;
    for (UValue* value :
         std::initializer_list<UValue*> { nameValue.get(), sizeValue.get(), sizeHighValue.get(), sizeUnitsValue.get(),
                                          sizeModeValue.get(), bitSizeValue.get(), channelsValue.get() })
        value->setEnabled(false);
    const CmText& name = nameValue->getText();
    pattern.setPattern(name.isEmpty() ? "*" : (std::string("*") + name.getChars() + "*").c_str());
    pattern.setCaseSensitive(false);
    const int index = bitSizeValue->getValue();
    bitSize = index >= 0 && index < 5 ? bitSizes[index] : bitSizes[0];
}

bool PAudioClipFilter::matches(CmObject* object) const {
    auto* clip = dynamic_cast<PMediaDescriptor*>(object);
    if (!clip || !clip->isKindOf(PMediaDescriptor::audioClipClass)) return false;
    if (flags & nameFlag) addMatchingRegions(clip);
    if ((flags & nameFlag) && !pattern.match(clip->getNameText().getChars())) return false;
    if ((flags & sizeFlag) && !matchesSize(clip)) return false;
    return matchesFormat(clip);
}

// Regions whose names match are results of their own, whatever the clip's outcome.
void PAudioClipFilter::addMatchingRegions(PMediaDescriptor* clip) const {
    PPoolRegions* regions = PPoolRegions::get();
    std::vector<MEvent*> found;
    if (!finder || !regions || !regions->listRegions(clip, found)) return;
    for (MEvent* region : found) {
        const CmText* name = region->getName();
        if (!name || name->isEmpty() || !pattern.match(name->getChars())) continue;
        CmObject* result = regions->makeRegion(clip, region);
        if (!result) continue;
        finder->addResult(result);
        result->release();
    }
}

std::int64_t PAudioClipFilter::measure(PMediaDescriptor* clip, int unit) {
    const double rate = clip->getSampleRate();
    const std::int64_t wholeSeconds =
        rate > 0.0 ? static_cast<std::int64_t>(static_cast<float>(clip->getFrameCount()) / rate + 0.5) : 0;
    switch (unit) {
    case seconds: return wholeSeconds;
    case minutes: return wholeSeconds / 60;
    case frames: return clip->getFrameCount();
    case bytes: {
        auto* files = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
        FPath* file = clip->getFile(0);
        return files && file ? static_cast<std::uint32_t>(files->getFileSize(file)) : 0;
    }
    default: return 0;
    }
}

bool PAudioClipFilter::matchesSize(PMediaDescriptor* clip) const {
    const std::int64_t size = measure(clip, sizeUnitsValue->getValue());
    switch (sizeModeValue->getValue()) {
    case smaller: return size < sizeValue->getValue();
    case greater: return size >= sizeValue->getValue();
    case between: return size >= sizeValue->getValue() && size < sizeHighValue->getValue();
    default: return true;
    }
}

// Width and channels as the clip's file has them.
bool PAudioClipFilter::matchesFormat(PMediaDescriptor* clip) const {
    if (!(flags & (bitSizeFlag | channelsFlag))) return true;
    PImportSource source;
    if (!source.open(dynamic_cast<FNPath*>(clip->getFile(0)))) return false;
    if ((flags & bitSizeFlag) && source.getBitsPerSample() != bitSize) return false;
    return !(flags & channelsFlag) || source.getChannelCount() == channelsValue->getValue();
}

// Each row's fields follow its check box with a scheme margin before each, and
// stand a little inside the row, so that their frames never touch.
UView* PAudioClipFilter::createView() {
    const UScheme* scheme = UScheme::getCurrent();
    const int margin = scheme ? scheme->getMetric(marginMetric) : defaultMargin;
    const int width = viewWidth + 5 * margin;
    const int fieldWidth = (viewWidth - boxWidth) / 4;
    const auto field = [&](int row, int first, int last) {
        return URect(boxWidth + margin + first * (fieldWidth + margin), row * rowHeight + fieldInset,
                     boxWidth + (last + 1) * (fieldWidth + margin), (row + 1) * rowHeight - fieldInset);
    };
    auto* view = new UView(URect(0, 0, width, 4 * rowHeight), nullptr);
    for (int i = 0; i < 4; ++i)
        view->addSubview(
            new UCheckBox(URect(0, i * rowHeight, boxWidth, (i + 1) * rowHeight), boxes[i].get(), boxTitles[i]));
    constexpr std::uint16_t fieldStyle { UTextDisplay::framed };
    view->addSubview(new UValueBox(field(0, 0, 3), fieldStyle, nameValue.get(), nullptr, 0));
    view->addSubview(new UOptionMenu(field(1, 0, 0), fieldStyle, sizeUnitsValue.get(), nullptr, 0));
    view->addSubview(new UOptionMenu(field(1, 1, 1), fieldStyle, sizeModeValue.get(), nullptr, 0));
    view->addSubview(new UValueBox(field(1, 2, 2), fieldStyle, sizeValue.get(), nullptr, 0));
    view->addSubview(new UValueBox(field(1, 3, 3), fieldStyle, sizeHighValue.get(), nullptr, 0));
    view->addSubview(new UOptionMenu(field(2, 0, 0), fieldStyle, bitSizeValue.get(), nullptr, 0));
    view->addSubview(new UValueBox(field(3, 0, 0), fieldStyle, channelsValue.get(), nullptr, 0));
    PPool* pool = finder ? finder->getPool() : nullptr;
    if (pool && pool->findPoolWindow()) {
        const int right = width - margin;
        auto* button = new UTextButton(
            URect(right - selectInPoolWidth, 3 * rowHeight + fieldInset, right, 4 * rowHeight - fieldInset), 0,
            selectButton.get(), selectInPoolTitle);
        button->setAutosizeFlags(followRightEdge);
        view->addSubview(button);
    }
    setSearching(view, true);
    return view;
}

// The button is offered only while a pool window is open; should that window
// have gone since, a new one shows the results.
bool PAudioClipFilter::selectInPool() {
    PPool* pool = finder ? finder->getPool() : nullptr;
    if (!pool || finder->getResultCount() == 0) return false;
    std::vector<FSharedHolder<CmObject>> held;
    std::vector<CmObject*> results;
    for (int index = 0; index < finder->getResultCount(); ++index) {
        held.emplace_back(finder->copyResultAt(index));
        results.push_back(held.back().get());
    }
    if (!pool->findPoolWindow()) openPoolWindow(pool);
    return pool->showInPoolWindow(results);
}

void PAudioClipFilter::openPoolWindow(PPool* pool) const {
    auto* window = dynamic_cast<UWindow*>(pool->openWindow(PPool::poolWindowKind));
    if (!window) return;
    UFinderView* view = finder->getView();
    UWindow* finderWindow = view ? view->getWindow() : nullptr;
    if (UWindow* owner = finderWindow ? finderWindow->getOwnerWindow() : nullptr) owner->addOwnedWindow(window);
    window->show();
    window->select();
}

int PAudioClipFilter::handleMessage(FMessage* message) {
    const bool query = message && message->isId(GAction::canPerformMessage);
    if (!message || (!query && !message->isId(GAction::submitMessage))) return 0;
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action) return -1;
    const CmText& name = action->getName();
    if (action->getCategory() != mediaCategory ||
        (name != PMediaInsertion::atCursorCommand && name != PMediaInsertion::atOriginCommand &&
         name != PMediaInsertion::atTimecodeCommand))
        return 0;
    CmArray selected;
    if (finder) finder->collectSelectedResults(&selected);
    std::vector<CmObject*> objects;
    for (int index = 0; index < selected.getCount(); ++index) objects.push_back(selected.at(index));
    return PMediaInsertion::insertMediaIntoProject(finder ? finder->getPool() : nullptr, name.getChars(), objects,
                                                   query);
}
