#pragma once

// Edits a MIDI record and thru filter: seven message types for recording and
// seven for thru, sixteen channel toggles, and a list of blocked controllers
// with "Add" and "Remove". Nothing reaches the filter before store.

#include "gui/views/UView.h"

#include <array>
#include <cstdint>
#include <vector>

class PControllerValue;
class PMidiFilterSetup;
class UStringList;
class UValue;

class PMidiFilterView : public UView {
    TARVEX_CLASS(PMidiFilterView)

    static constexpr int viewWidth { 340 };
    static constexpr int viewHeight { 360 };
    static constexpr int boxHeight { 21 };
    static constexpr int typeCount { 7 };
    static constexpr int typeBitCount { 14 };
    static constexpr int channelCount { 16 };
    static constexpr int togglesPerRow { 4 };
    static constexpr std::int32_t addTag { 1000 };
    static constexpr std::int32_t removeTag { 1001 };

    PMidiFilterView() = default;
    // The view for the filter (not owned; it outlives the view).
    explicit PMidiFilterView(PMidiFilterSetup* filter);

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    // Sets the check boxes and toggles from a filter; the controller list stays.
    void load(const PMidiFilterSetup& from);
    // The preferences' default action: the check boxes and toggles of a fresh filter.
    void loadDefaults();
    // Writes the check boxes, the toggles and the controller list into the filter.
    void store();

    // Type bit 0..13 (record bits, then thru bits) and channel 0..15.
    UValue* getTypeValue(int bit) const { return typeValues[static_cast<std::size_t>(bit)]; }
    UValue* getChannelValue(int channel) const { return channelValues[static_cast<std::size_t>(channel)]; }
    PControllerValue* getControllerValue() const { return controllerValue; }
    UStringList* getControllerList() const { return controllerList; }
    const std::vector<int>& getControllers() const { return controllers; }

    // "Add": the value box's controller, unless listed.
    void addController();
    // "Remove": the selected rows, from the last to the first.
    void removeSelected();

private:
    void build();
    int addTypeGroup(int left, int top, int width, const char* title, int firstBit);
    void addChannelGroup(int left, int top, int width, int bottom);
    void addControllerGroup(int left, int top, int width, int bottom);

    PMidiFilterSetup* filter { nullptr };  // not owned
    std::array<UValue*, typeBitCount> typeValues {};  // the controls own them
    std::array<UValue*, channelCount> channelValues {};
    PControllerValue* controllerValue { nullptr };
    UStringList* controllerList { nullptr };
    std::vector<int> controllers;
};
