#pragma once

// The settings of a silence detection: the thresholds in decibels (kept
// equal while linked, else the close one never above the open one), the
// times, the "Detect" button with the count of regions found, and what the
// regions become ("Add as Regions", "Strip Silence": never both off), over
// the waveform of the range with the regions and the draggable thresholds.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>

class MRegionMarker;
class PDbValue;
class PEvtdetection;
class PStripAudioClipViewer;
class ULabel;
class UIntValue;
class UStringValue;
class UValue;
struct PEvtDetectionSettings;

class PEvtDetectionView : public UView {
    TARVEX_CLASS(PEvtDetectionView)

    static constexpr std::int32_t closeTag { 0 };
    static constexpr std::int32_t openTag { 1 };
    static constexpr std::int32_t linkedTag { 2 };
    static constexpr std::int32_t addRegionTag { 3 };
    static constexpr std::int32_t addEventTag { 4 };
    static constexpr std::int32_t detectTag { 1000 };

    PEvtDetectionView();
    // Neither is owned; both outlive the view.
    PEvtDetectionView(PEvtDetectionSettings* settings, PEvtdetection* work);
    ~PEvtDetectionView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    // A region found (null: the list was emptied); the count follows the process's list.
    void showRegion(MRegionMarker* region);

    const char* getCountText() const { return countText.getChars(); }
    PDbValue* getOpenValue() const { return openValue.get(); }
    PDbValue* getCloseValue() const { return closeValue.get(); }
    UIntValue* getLinked() const { return linked.get(); }
    UIntValue* getAddRegion() const { return addRegion.get(); }
    UIntValue* getAddEvent() const { return addEvent.get(); }
    UIntValue* getMinOpen() const { return minOpen.get(); }
    UValue* getDetectValue() const { return detect.get(); }
    UStringValue* getRegionName() const { return regionName.get(); }
    UIntValue* getAutoNumber() const { return autoNumber.get(); }
    PStripAudioClipViewer* getClipViewer() const { return clipViewer; }

private:
    void build();
    void setCount(int count);
    void enableNaming();

    PEvtDetectionSettings* settings { nullptr };
    PEvtdetection* work { nullptr };
    CmText countText;
    ULabel* countLabel { nullptr };
    PStripAudioClipViewer* clipViewer { nullptr };
    FSharedHolder<PDbValue> openValue;
    FSharedHolder<PDbValue> closeValue;
    FSharedHolder<UIntValue> linked;
    FSharedHolder<UIntValue> minOpen;
    FSharedHolder<UIntValue> minClose;
    FSharedHolder<UIntValue> preRoll;
    FSharedHolder<UIntValue> postRoll;
    FSharedHolder<UValue> detect;
    FSharedHolder<UIntValue> addRegion;
    FSharedHolder<UIntValue> addEvent;
    FSharedHolder<UStringValue> regionName;
    FSharedHolder<UIntValue> autoNumber;
};
