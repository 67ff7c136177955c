#pragma once

// The one instance of a framework-wide service (the dependency table, the
// messenger): built on first use, so objects made while the program loads find
// it whatever the order of their files, and forgotten before it is destroyed at
// program end, so that later callers find none rather than a dead object.

template <class T>
class FGlobalInstance {
public:
    FGlobalInstance(const FGlobalInstance&) = delete;
    FGlobalInstance& operator=(const FGlobalInstance&) = delete;

    // Null once the instance is gone.
    static T* get() {
        static FGlobalInstance life;
        return live;
    }

private:
    FGlobalInstance() { live = &object; }
    ~FGlobalInstance() { live = nullptr; }

    T object {};
    static inline T* live { nullptr };
};
