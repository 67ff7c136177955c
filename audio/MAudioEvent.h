#pragma once

// One stretch of an audio clip placed on a time line, inside an audio part
// or directly on an audio track: where in the clip it starts (offset), how
// much it plays (length), a snap point, a volume, a description, and the
// number and stacking level that order overlapping events. Start counts in
// the parent's domain; length, offset and snap point in frames of the clip.

#include "audio/MFadedEvent.h"
#include "collect/CmText.h"
#include "engine/MEvent.h"

#include <cstdint>

class AudioFile;
class MCommand;
class MCrossFade;
class MFadeIn;
class MFadeOut;
class MInterpolator;
class PAudioClip;

class MAudioEvent : public MEvent, public MFadedEvent {
    TARVEX_CLASS(MAudioEvent)

    static constexpr std::int32_t classVersion { 2 };
    // Set when read from a class version 0 or 1 archive, until "CheckRebuilds".
    static constexpr std::uint16_t needsConversionFlag { 0x20 };
    static constexpr std::int32_t noNumber { -1 };
    static constexpr const char* insertMessage { "OnInsert" };
    static constexpr const char* constraintsMessage { "TestConstraints" };
    static constexpr const char* actionAttribute { "Action" };
    static constexpr const char* keepOverlapsMessage { "Should Keep Overlaps" };
    static constexpr const char* othersAttribute { "Others" };
    static constexpr const char* rateChangedMessage { "Clip Rate Changed" };
    static constexpr const char* factorAttribute { "Factor" };
    static constexpr const char* checkRebuildsMessage { "CheckRebuilds" };
    static constexpr const char* rootRateChangedMessage { "Rate Changed" };
    // Content starts of two events this close count as one content.
    static constexpr double glueTolerance { 1e-5 };
    // "Rate Changed" marks this much of the parent changed: one week.
    static constexpr double rateChangeRange { 604800.0 };

    // Volume 1, no clip, no number.
    MAudioEvent() = default;
    // On the clip, snapping at the clip's sync point.
    explicit MAudioEvent(PAudioClip* clip);
    // The values and the clip (shared); no parent and no crossfade links.
    MAudioEvent(const MAudioEvent& other);
    // Leaves the clip.
    ~MAudioEvent() override;

    // The event as an audio event, or null. An event of exactly this class answers by its
    // class record, without the cast through both bases that a lane paid for each event
    // it drew; a subclass goes through the cast.
    static MAudioEvent* from(MEvent* event);

    CmObject* clone() const override { return new MAudioEvent(*this); }
    // Mode 1 gives none; the others a copy sharing the clip.
    MEvent* duplicate(int mode) const override;
    // The event's form (the clip as an object, or an entry of a memory copy's
    // table while a track is duplicated), number, the three fade places,
    // snap point, description, level, volume and a reserved word.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    int handleMessage(FMessage* message) override;
    // The base lines, then volume, snap point, description, the fades' lengths and
    // curves, and the crossfade's partner and curves: equal dumps, equal models.
    void printOn(std::ostream& out) const override;
    void broadcastTreeMessage(FMessage* message, MContext* context) override;

    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double value) override { length = value; }
    double getLength() const override { return length; }
    void setOffset(double value) override { offset = value; }
    double getOffset() const override { return offset; }
    // The number is the event's overlap priority.
    std::int32_t getPriority() const override { return number; }
    void setPriority(std::int32_t value) override { number = value; }
    std::int32_t getNumber() const { return number; }
    void setNumber(std::int32_t value) { number = value; }
    std::int32_t getLevel() const { return level; }
    // The stacking level is the event's vertical value: its lane in the audio part editor.
    std::int32_t getVertical() const override { return level; }
    void setVertical(std::int32_t value) override { level = value; }
    void setLevel(std::int32_t value) { level = value; }
    float getVolume() const { return volume; }
    void setVolume(float value) { volume = value; }
    // The volume a segment plays: negative volumes as 0.
    float getPlayGain() const { return volume < 0.0f ? 0.0f : volume; }

    // The clip is the event's node.
    bool setNode(MDataNode* node) override;
    MDataNode* getNode() const override;
    PAudioClip* getClip() const { return clip; }
    // Nothing for the same clip; a clip of another sample rate scales the
    // offset, length and snap point by the ratio of the rates.
    bool setClip(PAudioClip* newClip);
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }

    // The snap point, held within offset .. offset + length.
    double getSnapPoint() const;
    double getSnapOffset() const;
    // The sync point that snapping aligns: the snap offset.
    double getSecondaryOffset() const override { return getSnapOffset(); }
    void setSnapOffset(double value) { snapPoint = value + offset; }
    double getStoredSnapPoint() const { return snapPoint; }
    void setStoredSnapPoint(double value) { snapPoint = value; }
    // A snap point outside the event becomes 0.
    void validateSnapPoint();

    // An audio event has no name of its own: the name is the clip's, after
    // the description when there is one ("Take (Vox)").
    void setName(const char*) override { }
    const CmText* getName() const override;
    CmText getEventName() const;
    const CmText* getClipName() const;
    void setClipName(const char* name);
    // Null when empty.
    const CmText* getDescription() const;
    void setDescription(const char* text);

    // Edits in a context (global seconds).
    // Refused unless strictly inside the event.
    bool split(MContext* context, double time, MEvent*& left, MEvent*& right) override;
    // One event of the same clip when the contents line up, else a new
    // audio part holding copies of both.
    MEvent* glue(MContext* context, MEvent* other) override;
    // The start edge moves by delta, the content stays; fades keep their ends in place.
    void trimStart(MContext* context, double delta) override;
    // The end edge moves left by delta; fades keep their starts in place.
    void trimEnd(MContext* context, double delta) override;
    // Cancels the pending renders of the fades and the crossfade.
    bool deactivate() override;

    // Fades (lengths in frames of the clip).
    double getFadeInLength() const;
    double getFadeOutLength() const;
    // Nothing while a crossfade ends on this event.
    void setFadeInLength(double frames);
    // Nothing while this event holds a crossfade.
    void setFadeOutLength(double frames);
    // The event takes the fade over (null removes it).
    void setFadeIn(MFadeIn* fade);
    void setFadeOut(MFadeOut* fade);
    MFadeIn* getFadeIn() const { return fadeIn; }
    MFadeOut* getFadeOut() const { return fadeOut; }
    double getFadeOutStart() const;
    // The incoming crossfade's right curve, else the fade-in's.
    MInterpolator* getFadeInCurve() const;
    MInterpolator* getFadeOutCurve() const;
    bool isFadeInPending() const;
    bool isFadeOutPending() const;
    AudioFile* getFadeInFile() const;
    AudioFile* getFadeOutFile() const;
    void invalidateFadeIn();
    void invalidateFadeOut();
    // Queues the renders of the fades and the crossfade when the clip is available.
    void renderFades(MContext* context);

    // Crossfade: the one starting at this event, whose right event is the partner.
    // Drops this event's fade-out and the partner's fade-in; true.
    bool setCrossFade(MCrossFade* crossFade);
    bool hasCrossFade() const { return crossFade != nullptr; }
    MCrossFade* getCrossFade() const override { return crossFade; }
    MAudioEvent* getCrossFadePartner() const;
    MAudioEvent* getLeftEvent() const { return leftEvent; }
    double getCrossFadeLength(const MContext* context) const;
    bool isCrossFadePending() const;
    AudioFile* getCrossFadeFile() const;
    void invalidateCrossFade();

    // What fades need of their event.
    float getFadeVolume() const override { return volume; }
    MEvent* getCrossFadeLeftEvent() const override;

    // The events, higher level first, then higher number, then later start:
    // true when a lies above b.
    static bool isAbove(const MAudioEvent* a, const MAudioEvent* b);

private:
    void leaveClip();
    void scaleBy(double factor);
    void convertFromSeconds();
    bool readEventBase(FArchive* archive);
    bool writeEventBase(FArchive* archive) const;
    bool readTail(FArchive* archive);
    int testConstraints(FMessage* message);
    MCommand* fitToClip() const;
    MEvent* glueIntoPart(MContext* context, MAudioEvent* earlier, MAudioEvent* later);

    void setLeftEvent(MAudioEvent* event) { leftEvent = event; }
    void copyFadesFrom(const MAudioEvent& other);
    bool readFades(FArchive* archive);

    float volume { 1.0f };
    MListNode* parent { nullptr };  // not retained: it holds this event
    PAudioClip* clip { nullptr };  // retained; this event is one of its referrers
    double start { 0.0 };
    double length { 0.0 };
    double offset { 0.0 };
    double snapPoint { 0.0 };
    std::int32_t number { noNumber };
    std::int32_t level { 0 };
    CmText description;
    MFadeIn* fadeIn { nullptr };  // owned
    MFadeOut* fadeOut { nullptr };  // owned
    MCrossFade* crossFade { nullptr };  // retained
    MAudioEvent* leftEvent { nullptr };  // not retained: its crossfade keeps this event alive
    mutable CmText nameBuffer;
};
