#pragma once

// Both curves of a crossfade over their clips, the mix of the two, the kind
// switches and shape rows of each curve, "Equal Gain" and "Equal Power",
// and in the dialog form the previews, the length in a chosen time format,
// default curves and presets. The auto fade editor shows it compact, without
// clips.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"
#include "program/PPresetPointer.h"
#include "transport/TTimeDomain.h"

#include <cstdint>

class MInterpolator;
class PAudioClip;
class PCurveLink;
class PFadeCurveEditor;
class PFadeMixView;
class PPreviewer;
class UCheckBox;
class UControl;
class UOptionMenu;
class URadioGroup;
class UTextButton;
class UValue;

class PCrossFadeEditView : public UView {
    TARVEX_CLASS(PCrossFadeEditView)

    // Tags.
    static constexpr std::int32_t equalGainTag { 1002 };
    static constexpr std::int32_t equalPowerTag { 1003 };
    static constexpr std::int32_t leftKindTag { 1004 };
    static constexpr std::int32_t rightKindTag { 1005 };
    static constexpr std::int32_t asDefaultTag { 1006 };
    static constexpr std::int32_t recallDefaultTag { 1007 };
    static constexpr std::int32_t playLeftFadeTag { 1008 };
    static constexpr std::int32_t playLeftDryTag { 1009 };
    static constexpr std::int32_t playRightFadeTag { 1010 };
    static constexpr std::int32_t playRightDryTag { 1011 };
    static constexpr std::int32_t playCrossfadeTag { 1012 };
    static constexpr std::int32_t stopTag { 1013 };
    static constexpr std::int32_t domainTag { 1014 };
    static constexpr std::int32_t leftShapeTag { 2000 };
    static constexpr std::int32_t rightShapeTag { 3000 };
    // lastEdited values.
    static constexpr std::int32_t leftEdited { 1000 };
    static constexpr std::int32_t rightEdited { 1001 };
    // Geometry.
    static constexpr int viewWidth { 550 };
    static constexpr int columnWidth { 250 };
    static constexpr int columnLeft { 140 };
    static constexpr int paneHeight { 70 };
    static constexpr int lengthLabelLeft { 430 };
    static constexpr int lengthLabelRight { 530 };
    // Defaults store.
    static constexpr const char* dialogSection { "Crossfade Dialog" };
    static constexpr const char* ownDomainKey { "Own Domain" };
    static constexpr const char* lengthDomainKey { "Length Domain" };
    static constexpr const char* presetCategory { "PCrossFadeEditor" };
    // The musical format's index among the time formats.
    static constexpr int musicalFormat { 0 };

    PCrossFadeEditView() = default;
    // The link is shared; without clips the previews are disabled.
    PCrossFadeEditView(PCurveLink* link, PAudioClip* leftClip, PAudioClip* rightClip, bool compact);
    PCrossFadeEditView(const PCrossFadeEditView&) = delete;
    PCrossFadeEditView& operator=(const PCrossFadeEditView&) = delete;
    ~PCrossFadeEditView() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    // Gives the editors' viewers the clips and makes the link replace the view's for all sharers.
    void setClips(PCurveLink* link, PAudioClip* leftClip, PAudioClip* rightClip);
    // The length in seconds (0 in the compact form).
    double getLength() const;
    void setLength(double seconds);
    int getLengthDomain() const;
    // Nothing while the view keeps its own format, unless forced.
    void setLengthDomain(int format, bool force);
    void setEqualPower(bool on);
    void setCurveKind(std::int32_t tag, bool linear);
    void mirrorCurve(int from, int to);
    void copyMiddlePoint(int from, int to);

    PCurveLink* getLink() const;
    PFadeCurveEditor* getLeftEditor() const { return leftEditor; }
    PFadeCurveEditor* getRightEditor() const { return rightEditor; }
    PFadeMixView* getMixView() const { return mixView; }
    UCheckBox* getEqualGainSwitch() const { return equalGainSwitch; }
    UCheckBox* getEqualPowerSwitch() const { return equalPowerSwitch; }
    URadioGroup* getKindSwitch(int member) const { return member == 0 ? leftKind : rightKind; }
    UValue* getLengthValue() const { return lengthValue.get(); }
    UControl* getLengthControl() const { return lengthControl; }
    UOptionMenu* getDomainMenu() const { return domainMenu; }
    UTextButton* getPlayButton(std::int32_t tag) const;
    bool isOwnDomain() const { return ownDomain; }
    std::int32_t getLastEdited() const { return lastEdited; }
    bool isPreviewPlaying() const;
    PAudioClip* getPreviewClip() const { return previewClip.get(); }
    // The rendered stream a preview button would play (a new reference), or null.
    PAudioClip* renderPreview(std::int32_t tag) const;

private:
    void build(PAudioClip* leftClip, PAudioClip* rightClip);
    URadioGroup* makeKindSwitch(const URect& frame, std::int32_t tag, const MInterpolator* curve);
    void addShapeRow(int top, int row);
    void addDialogControls(int top);
    void buildLengthValue();
    void buildDomainMenu(const URect& frame);
    void refreshDomainMenu();
    void linkChanged();
    void followKinds();
    void applyEqualPowerControls(bool on);
    void valueChanged(UValue* value);
    void applyShape(int member, int index);
    void storeDefaults();
    void recallDefaults();
    void playPreview(std::int32_t tag);
    void previewStateChanged();
    void setSwitchQuietly(UCheckBox* box, bool on);
    TTimeDomain domainOf(int format) const;
    void swapLengthControl(bool musical);

    PFadeCurveEditor* leftEditor { nullptr };
    PFadeCurveEditor* rightEditor { nullptr };
    PFadeMixView* mixView { nullptr };
    UCheckBox* equalGainSwitch { nullptr };
    UCheckBox* equalPowerSwitch { nullptr };
    FSharedHolder<UValue> lengthValue;
    UControl* lengthControl { nullptr };
    PPresetPointer link;
    URadioGroup* leftKind { nullptr };
    URadioGroup* rightKind { nullptr };
    UTextButton* playButtons[5] {};
    UOptionMenu* domainMenu { nullptr };
    std::int32_t lastEdited { leftEdited };
    bool ownDomain { false };
    bool compact { false };
    bool syncing { false };
    int lengthFormat { 1 };
    FSharedHolder<PPreviewer> previewPlayer;
    FSharedHolder<PAudioClip> previewClip;
};
