#pragma once

// The time signatures of a project: signatures on bar lines in ticks (1920
// per whole note), the first at tick 0. Converts ticks to bars, beats and
// ticks and back, snaps to bar lines and signatures, and keeps later
// signatures on their bar numbers when an earlier meter changes.
//
// Edits go through a writing TSignatureAccessor, which holds the lock and
// announces the change when it ends. Conversions take no lock and run on any
// thread: other threads read the signatures as the last write left them.

#include "collect/CmIDLinkedList.h"
#include "collect/FRwLock.h"
#include "collect/FThreadShared.h"
#include "transport/TPublishedMap.h"
#include "transport/TSignatureMap.h"

#include <atomic>
#include <cstdint>

class TSignatureAccessor;
class TTimeSignature;
struct TBarPosition;

class TSignatureTrack : public FThreadShared {
    TARVEX_CLASS(TSignatureTrack)

    // Answer of insertSignature for values that make no signature.
    static constexpr std::int32_t refusedValues = 0;
    // Answer of setSignature and insertSignature when the position is taken
    // or falls into the first bar of the signature before it.
    static constexpr std::int32_t refusedPosition = -1;

    // One signature at tick 0: 4/4 unless given (and for values the editing refuses).
    TSignatureTrack() : TSignatureTrack(4, 4) { }
    TSignatureTrack(int numerator, int denominator);
    // Copies the signatures and the modified flag; a lock of its own.
    TSignatureTrack(const TSignatureTrack& other);
    TSignatureTrack& operator=(const TSignatureTrack&) = delete;
    ~TSignatureTrack() override;

    // Conversions and snapping (TSignatureMap).
    void ticksToBarBeat(std::int32_t ticks, TBarPosition& position) const;
    std::int32_t barBeatToTicks(TBarPosition& position) const;
    // The numerator and denominator in force at the position.
    void getSignatureAt(std::int32_t ticks, std::int16_t& numerator, std::int16_t& denominator) const;
    std::int32_t snapToBar(std::int32_t ticks, int mode, std::int32_t threshold) const;
    std::int32_t snapToSignature(std::int32_t ticks, int mode) const;

    // Editing: these change the track only when they succeed. A signature
    // whose numerator is below 1 or whose denominator is outside 1 to 1920
    // is refused.
    //
    // Changes the signature at the position, or inserts one on the bar line
    // at or before it; the position, or -1.
    std::int32_t setSignature(std::int32_t position, int numerator, int denominator);
    // Inserts on the bar line at or before the position; the position, -1
    // for a taken position, 0 for refused values.
    std::int32_t insertSignature(std::int32_t position, int numerator, int denominator);
    // Changes the signature that stands at the position; false when none does.
    bool modifyAt(std::int32_t position, int numerator, int denominator);
    // Removes the signature at the position; the bars it covered keep their
    // count under the meter before it. False at tick 0 and where none stands.
    bool removeAt(std::int32_t position);

    int getCount() const { return signatures.getCount(); }
    // A new one after every edit, and for every track made (TPublishedMap::getStamp).
    std::uint64_t getEditStamp() const { return map.getStamp(); }
    const TTimeSignature* getFirst() const;
    const TTimeSignature* getLast() const;
    // The signature standing exactly at the position, or null.
    const TTimeSignature* findAt(std::int32_t position) const;
    bool isModified() const { return modified.load(std::memory_order_acquire); }

    CmObject* clone() const override;
    void changeDone() override { modified.store(false, std::memory_order_release); }
    // Each signature as numerator/denominator, with its position, bar, beat and tick.
    void printOn(std::ostream& out) const override;
    // int32 count, then per signature int32 position, int16 numerator, int16
    // denominator. Reading fails for a count below 1 or beyond the bytes
    // left, and for a signature the editing would refuse.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

private:
    friend class TSignatureAccessor;

    TTimeSignature* signatureAt(std::int32_t position) const;
    TTimeSignature* lastBefore(std::int32_t position) const;
    // Adds the signature on the bar grid of the one before the position.
    std::int32_t insertOnBarLine(std::int32_t position, int numerator, int denominator);
    // Gives the signature new values and moves the later ones so that the
    // bars between keep their count.
    bool changeValues(TTimeSignature* signature, int numerator, int denominator);
    // Whether the signature and all after it can move by the shift and stay
    // below the "no next signature" position; then moves them.
    static bool canMove(const TTimeSignature* first, std::int64_t shift);
    static void moveFrom(TTimeSignature* first, std::int64_t shift);
    void edited();
    TSignatureMap buildMap() const;

    void beginWrite();
    void endWrite();

    CmIDLinkedList signatures;
    FRwLock lock;
    std::atomic<bool> modified { false };
    TPublishedMap<TSignatureMap> map;
};
