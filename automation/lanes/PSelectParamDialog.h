#pragma once

// "Add Parameter": the controller's parameters as a list; OK adds the chosen
// ones to the automation track, each with its current value, and answers
// the first of them.

#include "timeedit/PParamDialog.h"

#include <cstdint>
#include <vector>

class MAutomationTrackEvent;
class UStringList;

class PSelectParamDialog : public PParamDialog {
    TARVEX_CLASS(PSelectParamDialog)

    static constexpr int dialogWidth { 300 };
    static constexpr int minimumHeight { 300 };
    static constexpr int maximumHeight { 750 };
    static constexpr int labelHeight { 16 };
    static constexpr const char* titleText { "Add Parameter" };
    static constexpr const char* labelText { "Parameter:" };
    static constexpr const char* helpTopic { "automation parameter" };

    PSelectParamDialog() = default;
    // Holds a reference on the track event.
    explicit PSelectParamDialog(MAutomationTrackEvent* track);
    ~PSelectParamDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;

    UStringList* getList() const { return list; }
    std::int32_t getRowTag(int row) const;
    // -1 until a parameter was added.
    std::int32_t getResult() const { return result; }
    // The rows chosen, in row order, join the track's table.
    void addChosen();

private:
    MAutomationTrackEvent* track { nullptr };
    UStringList* list { nullptr };
    std::vector<std::int32_t> rowTags;
    std::int32_t result { -1 };
};
