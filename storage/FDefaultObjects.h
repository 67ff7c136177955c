#pragma once

// What framework objects need of the defaults store: objects kept by section
// and key, such as a window's remembered size and location under its class
// name. The store sets itself as the program's defaults when it opens.

class CmObject;

class FDefaultObjects {
public:
    virtual ~FDefaultObjects() = default;

    // The program's defaults; null while no store is open.
    static FDefaultObjects* getGlobal();
    static void setGlobal(FDefaultObjects* defaults);

    // The object stays owned by the store; null when the entry is missing or
    // its object is not a kind of className (any class for null).
    virtual CmObject* getObject(const char* section, const char* key, const char* className) = 0;
    // Takes over the caller's reference; null removes the entry.
    virtual bool setObject(const char* section, const char* key, CmObject* object) = 0;
};
