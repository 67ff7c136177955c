#pragma once

// A new reference to a shared object (or none), for handing to a holder that adopts it.
template <class T>
T* retained(T* object) {
    if (object) object->retain();
    return object;
}
