#pragma once

// The floating Beat Calculator: finds a tempo from a time editor's selection
// and the number of beats it is said to span, or from tapping, and writes it
// into the project's tempo track at its start or at the selection start (or,
// at a fixed tempo, makes it the fixed tempo). The panel holds no reference
// on its editor and checks that the editor is still open before each use.

#include "collect/UTranslationRecord.h"
#include "gui/windows/UPanel.h"

#include <cstdint>

class MTimeEditor;
class UFloatValue;
class UIntValue;
class UTextButton;
class UValue;

class MBeatCalculator : public UPanel {
    TARVEX_CLASS(MBeatCalculator)

    static constexpr int panelWidth { 290 };
    static constexpr int panelHeight { 160 };
    static constexpr std::uint32_t panelStyle { 8434 };
    static constexpr std::int32_t beatsTag { 1000 };
    static constexpr std::int32_t tapTag { 1001 };
    static constexpr std::int32_t refreshTag { 1002 };
    static constexpr std::int32_t atStartTag { 1003 };
    static constexpr std::int32_t atSelectionTag { 1004 };
    static constexpr std::int32_t closeTag { 1 };
    static constexpr int fewestBeats { 1 };
    static constexpr int mostBeats { 5000 };
    static constexpr int initialBeats { 4 };
    static constexpr float lowestTempo { 1.0f };
    static constexpr float highestTempo { 300.0f };
    static constexpr float initialTempo { 60.0f };
    static UTranslationRecord titleText;
    static UTranslationRecord invalidSelectionText;
    static UTranslationRecord insertText;
    static UTranslationRecord cancelText;

    // Without an editor: the desktop's front document window when it is a time editor.
    explicit MBeatCalculator(MTimeEditor* target = nullptr);
    ~MBeatCalculator() override;

    // The controls' values, by tag.
    void update(CmObject* sender, FChangeMessage message) override;

    // The tempo of the editor's selection over the beats; false (and the
    // tempo and insert controls disabled) when there is none in 1 to 300.
    bool computeFromSelection();
    // Runs the tapping dialog and shows its tempo.
    void tapTempo();
    // Writes the tempo into the target's tempo track at its start or at the selection start.
    void insertTempo(bool atSelection);
    // Takes the front document window as target when it is a time editor.
    void retarget();
    // Still among the desktop's document windows.
    bool hasTarget() const;

    MTimeEditor* getTarget() const { return target; }
    UIntValue* getBeatsValue() const { return beats; }
    UFloatValue* getTempoValue() const { return tempo; }
    UValue* getButtonValue(std::int32_t tag) const;

    // Brings the open calculator to the front, or makes and shows one.
    static MBeatCalculator* showBeatCalculator();

private:
    void build();
    UTextButton* addButton(const URect& frame, const char* title, std::int32_t tag);
    void setControlsEnabled(bool on);

    MTimeEditor* target { nullptr };  // not retained
    UIntValue* beats { nullptr };  // the controls own the values
    UFloatValue* tempo { nullptr };
    UTextButton* tapButton { nullptr };
    UTextButton* refreshButton { nullptr };
    UTextButton* atStartButton { nullptr };
    UTextButton* atSelectionButton { nullptr };
};
