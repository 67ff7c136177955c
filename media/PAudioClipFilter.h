#pragma once

// The media finder's criterion for audio clips: name, size (in seconds,
// minutes, frames or bytes; smaller, greater or between), bit size and
// channel count, each switched on by a check box. The criteria are kept in the
// defaults and come back with the next finder.

#include "collect/CmRegularExpression.h"
#include "collect/FSharedHolder.h"
#include "gui/windows/CmObjectFilter.h"

#include <cstdint>

class PMediaDescriptor;
class PMediaFinder;
class PPool;
class UChannelValue;
class UIntValue;
class UStringListValue;
class UStringValue;
class UValue;
class UWindow;

class PAudioClipFilter : public CmObjectFilter {
    TARVEX_CLASS(PAudioClipFilter)

    // Criteria in force.
    static constexpr std::int32_t nameFlag { 0x1 };
    static constexpr std::int32_t sizeFlag { 0x2 };
    static constexpr std::int32_t bitSizeFlag { 0x4 };
    static constexpr std::int32_t channelsFlag { 0x8 };
    // Check box and control tags.
    static constexpr std::int32_t nameTag { 1000 };
    static constexpr std::int32_t sizeTag { 1001 };
    static constexpr std::int32_t bitSizeTag { 1002 };
    static constexpr std::int32_t channelsTag { 1003 };
    static constexpr std::int32_t sizeModeTag { 1004 };
    static constexpr std::int32_t selectInPoolTag { 1005 };
    static constexpr const char* selectInPoolTitle { "Select in Pool" };
    static constexpr int selectInPoolWidth { 100 };
    static constexpr std::uint32_t followRightEdge { 0x400 };
    static constexpr const char* mediaCategory { "Media" };
    enum Unit : int { seconds, minutes, frames, bytes };
    enum Mode : int { smaller, greater, between };
    static constexpr int bitSizes[] { 8, 16, 20, 24, 32 };
    static constexpr int maximumChannels { 16 };
    static constexpr int viewWidth { 375 };
    static constexpr int boxWidth { 75 };
    static constexpr int rowHeight { 24 };
    // Fields stand this far inside their row; the scheme's margin lies between them.
    static constexpr int fieldInset { 2 };
    static constexpr int marginMetric { 0 };
    static constexpr int defaultMargin { 4 };
    static constexpr const char* filterName { "Audio" };
    // Settings.
    static constexpr const char* section { "PAudioClipFilter" };
    static constexpr const char* flagsKey { "Flags" };
    static constexpr const char* nameKey { "Name" };
    static constexpr const char* sizeUnitsKey { "Size Units" };
    static constexpr const char* sizeModeKey { "Size Mode" };
    static constexpr const char* sizeKey { "Size" };
    static constexpr const char* sizeHighKey { "Size High" };
    static constexpr const char* bitSizeKey { "Bit Size" };
    static constexpr const char* channelsKey { "Channels" };

    // Reads the criteria from the defaults.
    explicit PAudioClipFilter(PMediaFinder* finder = nullptr);
    // Writes them back.
    ~PAudioClipFilter() override;

    // The start-up hook: an empty section gets the first criteria.
    static void registerDefaults();

    bool matches(CmObject* object) const override;
    const char* getName() const override { return filterName; }
    UView* createView() override;
    void setSearching(UView* view, bool done) override;
    void update(CmObject* sender, FChangeMessage message) override;
    // The finder window's action messages: the three insert commands on the selected results.
    int handleMessage(FMessage* message) override;
    // Selects the results in the pool window, opening one when none is open; false without results.
    bool selectInPool();

    // The clip's size in the unit, as the size criterion compares it.
    static std::int64_t measure(PMediaDescriptor* clip, int unit);
    std::int32_t getFlags() const { return flags; }
    UStringValue* getNameValue() const { return nameValue.get(); }
    UIntValue* getSizeValue() const { return sizeValue.get(); }
    UIntValue* getSizeHighValue() const { return sizeHighValue.get(); }
    UStringListValue* getSizeUnitsValue() const { return sizeUnitsValue.get(); }
    UStringListValue* getSizeModeValue() const { return sizeModeValue.get(); }
    UStringListValue* getBitSizeValue() const { return bitSizeValue.get(); }
    UChannelValue* getChannelsValue() const { return channelsValue.get(); }
    // The check box of a criterion (its tag), or null.
    UValue* getBox(std::int32_t tag) const;

private:
    void readSettings();
    void writeSettings() const;
    void enableCriteria(std::int32_t criteria);
    bool matchesSize(PMediaDescriptor* clip) const;
    void addMatchingRegions(PMediaDescriptor* clip) const;
    bool matchesFormat(PMediaDescriptor* clip) const;
    void openPoolWindow(PPool* pool) const;

    FSharedHolder<UStringValue> nameValue;
    CmRegularExpression pattern;
    FSharedHolder<UIntValue> sizeValue;
    FSharedHolder<UIntValue> sizeHighValue;
    FSharedHolder<UStringListValue> sizeUnitsValue;
    FSharedHolder<UStringListValue> sizeModeValue;
    FSharedHolder<UStringListValue> bitSizeValue;
    std::int32_t bitSize { 8 };
    FSharedHolder<UChannelValue> channelsValue;
    FSharedHolder<UValue> boxes[4];
    FSharedHolder<UValue> selectButton;
    std::int32_t flags { nameFlag };
    PMediaFinder* finder { nullptr };  // not owned
};
