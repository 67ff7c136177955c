#pragma once

// A MIDI item that carries an ordered group of items sent together (a bank
// select and a program change, say). The string owns its items: each holds
// one reference that the string releases when it goes.

#include "midi/PMidiEvent.h"

class CmLinkedList;

class PMidiString : public PMidiEvent {
    TARVEX_CLASS(PMidiString)

    // An empty list.
    PMidiString();
    // A clone of every item of the other, in order.
    PMidiString(const PMidiString& other);
    PMidiString& operator=(const PMidiString&) = delete;
    // Releases every item.
    ~PMidiString() override;

    CmObject* clone() const override { return new PMidiString(*this); }

    int getCount() const;
    // Still owned by the string; null outside the list.
    PMidiEvent* at(int index) const;
    // Takes over the caller's reference.
    void add(PMidiEvent* item);
    // The caller owns the returned reference; null outside the list.
    PMidiEvent* removeAt(int index);
    PMidiEvent* removeFirst() { return removeAt(0); }

private:
    CmLinkedList* items() const;
};

static_assert(sizeof(PMidiString) == sizeof(PMidiEvent), "the pool keeps blocks of one size");
