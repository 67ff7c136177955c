#pragma once

// The modal dialog of the automatic fades: the project's setting, or one
// audio track's own setting with the choice to use the project's instead.
// Settings are changed in place, not as undoable commands.

#include "collect/FSharedHolder.h"
#include "gui/windows/UModalDialog.h"

#include <cstdint>

class MAudioTrackEvent;
class MAutoFadeSetting;
class MRoot;
class PAutoFadeView;
class UCheckBox;

class PAutoFadeEditor : public UModalDialog {
    TARVEX_CLASS(PAutoFadeEditor)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t useProjectTag { 1000 };
    static constexpr std::int32_t dialogStyle { 8192 };
    static constexpr int nameLimit { 60 };
    static constexpr const char* trackTitle { "Auto Fades - Track: %s" };
    static constexpr const char* projectTitle { "Auto Fades - Project: %s" };
    static constexpr const char* useProjectText { "Use Project Settings" };
    static constexpr const char* modifyProjectText {
        "This will modify the project settings!\nAll other tracks that have no own settings will be affected as "
        "well!\nDo you want to go on?"
    };
    static constexpr const char* goOnText { "Go on" };
    static constexpr const char* helpTopic { "autofades" };
    // Made by class name from below, the dialog is run by this message for its
    // "Model" attribute (a project root or an audio track event); answered 1.
    static constexpr const char* runMessage { "Run Auto Fades" };

    PAutoFadeEditor() = default;
    // A project root or an audio track event; any other object leaves the dialog empty.
    explicit PAutoFadeEditor(CmObject* edited);
    PAutoFadeEditor(const PAutoFadeEditor&) = delete;
    PAutoFadeEditor& operator=(const PAutoFadeEditor&) = delete;
    ~PAutoFadeEditor() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;
    int handleMessage(FMessage* message) override;

    PAutoFadeView* getView() const { return view; }
    UCheckBox* getUseProjectSwitch() const { return useProjectSwitch; }
    MAutoFadeSetting* getPrivateSetting() const { return privateSetting.get(); }
    // Runs the editor of the object modally (the project window's and the track menu's command).
    static void runFor(CmObject* edited);

private:
    void addButtons();
    void useProjectChanged(bool on);
    void accept();
    // A setting with defaults the view is stored into.
    MAutoFadeSetting* settingFromView() const;
    void resetPlayer();

    PAutoFadeView* view { nullptr };
    MRoot* root { nullptr };  // not retained: the edited object lives through the dialog
    MAudioTrackEvent* track { nullptr };
    UCheckBox* useProjectSwitch { nullptr };
    FSharedHolder<MAutoFadeSetting> privateSetting;
};
