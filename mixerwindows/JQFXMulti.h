#pragma once

// The compact strip of one effect, for effects without an editor of their own: on switch,
// name, editor button, program name and number, and file menu.

#include "gui/views/UImage.h"

#include <cstdint>

class ANEffect;
class ULabel;
class UTextEdit;
class UValue;

class JQFXMulti : public UImage {
    TARVEX_CLASS(JQFXMulti)

    static constexpr int backgroundBitmap { 18721 };
    static constexpr int onBitmap { 18727 };
    static constexpr int editorBitmap { 18611 };
    // An effect of this slot kind has no on switch here.
    static constexpr int kindWithoutSwitch { 3 };
    // The editor button's client tag.
    static constexpr std::int32_t editorTag { 1000 };
    static constexpr const char* programFormat { "Prog %d" };
    static constexpr const char* editorTitle { "Editor" };

    JQFXMulti() = default;
    // Not retained: the strip follows the effect as its dependent.
    explicit JQFXMulti(ANEffect* effect);
    ~JQFXMulti() override;

    // Nothing without an effect.
    void build();
    // "Prog n" with the effect's program from 1.
    void showProgram();
    void update(CmObject* sender, FChangeMessage message) override;

    ANEffect* getEffect() const { return effect; }
    ULabel* getProgramLabel() const { return programLabel; }
    UValue* getEditorButtonValue() const { return editorButton; }

private:
    void stopObserving();
    void openEditor();

    ANEffect* effect { nullptr };
    UValue* onValue { nullptr };
    UTextEdit* programEdit { nullptr };
    ULabel* programLabel { nullptr };
    UValue* programName { nullptr };
    UValue* editorButton { nullptr };
};
