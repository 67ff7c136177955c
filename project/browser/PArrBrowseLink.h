#pragma once

// The object of one entry of the project browser's tree: the project object
// the entry stands for, classified once into kind flags that every browser
// operation tests, and the edit context in which the object's children are
// shown and edited.

#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <cstdint>

class MEditContext;
class MEvent;

class PArrBrowseLink : public FShared {
    TARVEX_CLASS(PArrBrowseLink)

    // Kind flags. eventKind is set exactly when the object is an event.
    static constexpr std::uint32_t signatureKind { 0x1 };
    static constexpr std::uint32_t eventKind { 0x2 };
    static constexpr std::uint32_t tempoEventKind { 0x4 };
    static constexpr std::uint32_t markerKind { 0x8 };
    static constexpr std::uint32_t audioEventKind { 0x10 };
    static constexpr std::uint32_t parameterKind { 0x20 };
    static constexpr std::uint32_t midiEventKind { 0x40 };
    static constexpr std::uint32_t trackKind { 0x80 };
    static constexpr std::uint32_t partKind { 0x100 };
    static constexpr std::uint32_t audioTrackKind { 0x200 };
    static constexpr std::uint32_t folderTrackKind { 0x400 };
    static constexpr std::uint32_t midiTrackKind { 0x800 };
    static constexpr std::uint32_t videoTrackKind { 0x1000 };
    static constexpr std::uint32_t automationTrackKind { 0x2000 };
    static constexpr std::uint32_t markerTrackKind { 0x4000 };
    static constexpr std::uint32_t midiPartKind { 0x8000 };
    static constexpr std::uint32_t videoEventKind { 0x10000 };
    static constexpr std::uint32_t noteKind { 0x20000 };
    static constexpr std::uint32_t controllerKind { 0x40000 };
    static constexpr std::uint32_t polyPressureKind { 0x80000 };
    static constexpr std::uint32_t hitPointKind { 0x100000 };
    static constexpr std::uint32_t regionKind { 0x200000 };
    static constexpr std::uint32_t audioPartKind { 0x400000 };

    // An empty link (the class registry's).
    PArrBrowseLink() = default;
    // A link for an object that is not an event (the tempo track node, the
    // signature track or one of its signatures); the object is not retained.
    explicit PArrBrowseLink(CmObject* object);
    // A link for an event below the parent link (none for the root): retains
    // the event and classifies it.
    PArrBrowseLink(PArrBrowseLink* parent, MEvent* event);
    // A copy holds its own references to the event and the context.
    PArrBrowseLink(const PArrBrowseLink& other);
    PArrBrowseLink& operator=(const PArrBrowseLink&) = delete;
    ~PArrBrowseLink() override;

    CmObject* clone() const override { return new PArrBrowseLink(*this); }
    // The tree looks an object up with this: the event's data node, the very
    // object, or another link to the same object.
    bool isEqual(const CmObject* other) const override;

    CmObject* getObject() const { return object; }
    // The linked event; null for other links.
    MEvent* getEvent() const;
    std::uint32_t getKind() const { return kind; }
    bool hasKind(std::uint32_t bits) const { return (kind & bits) != 0; }
    bool isEventLink() const { return hasKind(eventKind); }
    MEditContext* getContext() const { return context.get(); }
    // The track the link belongs to: the context's event, the event itself
    // when it is a track, else the first track above it; null when none.
    MEvent* getOwningTrack() const;

private:
    void classify(PArrBrowseLink* parent, MEvent* event);
    void makeContext(PArrBrowseLink* parent, MEvent* event);
    static std::uint32_t kindOfEvent(const MEvent* event);
    static std::uint32_t trackKindOf(const MEvent* event);
    static std::uint32_t midiKindOf(const MEvent* event);

    CmObject* object { nullptr };  // retained for event links only
    std::uint32_t kind { 0 };
    FSharedHolder<MEditContext> context;
};
