#pragma once

// Scope holder of one reference to a shared object: releases it when the scope ends.
// (A single-owner object is held by std::unique_ptr, which deletes it.)

#include <utility>

template <class T>
class FSharedHolder {
public:
    FSharedHolder() = default;
    explicit FSharedHolder(T* object) : object(object) { }
    FSharedHolder(const FSharedHolder&) = delete;
    FSharedHolder& operator=(const FSharedHolder&) = delete;
    FSharedHolder(FSharedHolder&& other) noexcept : object(std::exchange(other.object, nullptr)) { }
    FSharedHolder& operator=(FSharedHolder&& other) noexcept {
        if (this != &other) reset(std::exchange(other.object, nullptr));
        return *this;
    }
    ~FSharedHolder() { reset(); }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

    // Hands the reference to the caller without releasing it.
    T* take() { return std::exchange(object, nullptr); }
    void reset(T* replacement = nullptr) {
        T* old = std::exchange(object, replacement);
        if (old) old->release();
    }

private:
    T* object { nullptr };
};
