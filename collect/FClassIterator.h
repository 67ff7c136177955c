#pragma once

// Iterator over the registered classes that are kinds of one base class.

#include "collect/CmText.h"

class FClass;
class FClassRegistry;

class FClassIterator {
public:
    FClassIterator(const FClassRegistry& registry, const char* baseName);

    bool isDone() const;
    const FClass* current() const;
    void next();
    void previous();
    void first();
    void last();

private:
    bool matches(int index) const;

    const FClassRegistry& registry;
    CmText baseName;  // an own copy: the caller's text may go away
    int position { -1 };
};
