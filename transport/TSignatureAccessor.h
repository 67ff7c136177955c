#pragma once

// Scoped access to a signature track: a writer holds the track's lock alone
// and announces the track's change when it ends, if anything changed; a
// reader shares the lock with other readers. A cursor walks the signatures.

#include "collect/FShared.h"

#include <cstdint>

class TSignatureTrack;
class TTimeSignature;

class TSignatureAccessor : public FShared {
    TARVEX_CLASS(TSignatureAccessor)

    static constexpr std::int8_t readMode = 0;
    static constexpr std::int8_t writeMode = 1;

    // Without a track: for the class registry only.
    TSignatureAccessor() = default;
    // Mode 1 writes (waits for exclusive use); other modes read.
    TSignatureAccessor(TSignatureTrack* track, int mode);
    TSignatureAccessor(const TSignatureAccessor&) = delete;
    TSignatureAccessor& operator=(const TSignatureAccessor&) = delete;
    ~TSignatureAccessor() override;

    CmObject* clone() const override { return nullptr; }

    // The cursor; it starts at the first signature.
    virtual bool isDone() const { return cursor == nullptr; }
    // The signature under the cursor, then one step forward; null when done.
    virtual const TTimeSignature* next();
    // The signature under the cursor, then one step back; null when done.
    virtual const TTimeSignature* previous();
    virtual const TTimeSignature* current() const { return cursor; }
    virtual const TTimeSignature* first();
    virtual const TTimeSignature* last();

    // The signature exactly at the position, or null.
    const TTimeSignature* findAt(std::int32_t position) const;
    // The track's setSignature; true when it did not refuse.
    bool set(std::int32_t position, int numerator, int denominator);
    std::int32_t insert(std::int32_t position, int numerator, int denominator);
    bool remove(std::int32_t position);
    bool modify(std::int32_t position, int numerator, int denominator);

    TSignatureTrack* getTrack() const { return track; }
    bool isWriting() const { return mode == writeMode; }

private:
    TSignatureTrack* track { nullptr };  // not counted: the accessor lives inside its owner's scope
    const TTimeSignature* cursor { nullptr };
    std::int8_t mode { readMode };
};
