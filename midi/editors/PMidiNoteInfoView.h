#pragma once

// The key editor's note info line: start, length, pitch, velocity and channel
// of the one selected note, typed into as single undo steps; with several
// notes selected, a relative pitch change and a common velocity and channel.

#include "collect/FSharedHolder.h"
#include "gui/views/UFrame.h"

#include <array>
#include <cstdint>
#include <vector>

class GSelection;
class MEditContext;
class MMidiEvent;
class MMidiNote;
class PTimeScale;
class UValue;

class PMidiNoteInfoView : public UFrame {
    TARVEX_CLASS(PMidiNoteInfoView)

    static constexpr std::int32_t frameStyle { 5 };
    // Modes.
    static constexpr int noneMode { 0 };
    static constexpr int oneMode { 1 };
    static constexpr int severalMode { 2 };
    // Value tags.
    static constexpr std::int32_t startTag { 4017 };
    static constexpr std::int32_t lengthTag { 1000 };
    static constexpr std::int32_t pitchTag { 1001 };
    static constexpr std::int32_t velocityTag { 1002 };
    static constexpr std::int32_t channelTag { 4006 };
    static constexpr int relativePitchLimit { 64 };
    static constexpr int channelCount { 16 };
    static constexpr std::uint16_t editStyle { 0 };
    static constexpr int labelFont { 2 };
    static constexpr int labelColor { 8 };
    static constexpr int channelWidth { 20 };
    // Label and value x positions before the start-up hook measures the labels.
    static constexpr std::array<int, 10> defaultColumns { 0, 30, 120, 160, 250, 280, 310, 360, 400, 450 };
    static constexpr const char* labels[] { "Start Position", "Length", "Pitch", "Velocity", "Channel" };
    static constexpr const char* moveTitle { "Move Note" };
    static constexpr const char* sizeTitle { "Size Note" };
    static constexpr const char* pitchTitle { "Set Note Pitch" };
    static constexpr const char* velocityTitle { "Set Note Velocity" };
    static constexpr const char* channelTitle { "Set Note Channel" };

    PMidiNoteInfoView();
    PMidiNoteInfoView(const URect& frame, MEditContext* context, PTimeScale* scale);
    ~PMidiNoteInfoView() override;

    void setSelection(GSelection* selection);
    void setEditContext(MEditContext* context);
    // A value of the line was typed into.
    void update(CmObject* sender, FChangeMessage message) override;
    bool drawSubviews(const URect& updateRect) override;

    int getMode() const { return mode; }
    MMidiNote* getNote() const { return note; }
    UValue* findValue(std::int32_t tag) const;

private:
    void refresh();
    void rebuild();
    void fill();
    void addValue(UValue* value, std::int32_t tag, int column, int width);
    void editOne(UValue* value);
    void editSeveral(UValue* value);
    std::vector<MMidiEvent*> selectedEvents() const;

    FSharedHolder<MEditContext> context;
    PTimeScale* timeScale { nullptr };
    MMidiNote* note { nullptr };
    GSelection* selection { nullptr };
    bool ownChange { false };
    int mode { -1 };
    std::vector<FSharedHolder<UValue>> values;
    std::array<int, 10> columns { defaultColumns };
};
