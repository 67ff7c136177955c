#pragma once

// Elements for the container tests: numbered, ordered and hashed by their number,
// told apart by a tag, and counted while they live.

#include "collect/CmIDLink.h"
#include "collect/CmILink.h"
#include "collect/CmIterator.h"
#include "collect/FShared.h"

#include <vector>

inline int liveElements = 0;

template <class Base>
class Counted : public Base {
public:
    explicit Counted(int number = 0, int tag = 0) : number(number), tag(tag) { ++liveElements; }
    Counted(const Counted& other) : Base(other), number(other.number), tag(other.tag) { ++liveElements; }
    ~Counted() override { --liveElements; }

    CmObject* clone() const override { return new Counted(*this); }
    bool isEqual(const CmObject* other) const override {
        const auto* counted = dynamic_cast<const Counted*>(other);
        return counted && counted->number == number;
    }
    int compare(const CmObject* other) const override {
        const int theirs = static_cast<const Counted*>(other)->number;
        return (number > theirs) - (number < theirs);
    }
    int hash(int modulus) const override { return number % modulus; }

    // Member tests for the container walks.
    bool hasNumber(void* wanted) { return number == *static_cast<int*>(wanted); }
    bool countWhileBelowSeven(void* calls) {
        ++*static_cast<int*>(calls);
        return number < 7;
    }

    int number { 0 };
    int tag { 0 };
};

using SharedItem = Counted<FShared>;
using PlainItem = Counted<CmObject>;
using IDItem = Counted<CmIDLink>;
using IItem = Counted<CmILink>;

// The numbers (or tags) of a container's elements in iteration order.
template <class Item, class Container>
std::vector<int> numbersOf(const Container& container, bool tags = false) {
    std::vector<int> numbers;
    for (auto it = container.createIterator(); !it->isDone();) {
        const auto* item = static_cast<const Item*>(it->next());
        numbers.push_back(tags ? item->tag : item->number);
    }
    return numbers;
}
