#pragma once

// Base of the object archives: turns a graph of framework objects into bytes on
// a stream and back. Objects take part through CmObject::writeTo and readFrom.

#include <cstdint>

class CmObject;
class CmText;
class FStream;

class FArchive {
public:
    // Error codes, kept in the error field until the archive is destroyed.
    static constexpr int errorObjectRefused = -97;  // an object's readFrom answered false
    static constexpr int errorBadData = -98;  // unreadable tag, unknown back-reference, damaged entry
    static constexpr int errorWrongClass = -100;  // unreadable ancestor name, or not the expected class

    FArchive(FStream* stream, bool forWriting) : stream(stream), forWriting(forWriting) { }
    // Lets go of an object read from an archive that no owner takes (null is
    // ignored): when this is its last reference, the references that the
    // containers and associations in it took from the archive go first, in
    // any ownership mode. Only for objects as a read made them.
    static void discardRead(CmObject* object);
    FArchive(const FArchive&) = delete;
    FArchive& operator=(const FArchive&) = delete;
    virtual ~FArchive() = default;

    // The caller receives a reference to the object read and releases it.
    virtual CmObject* readSharedObject(const char* expectedClass) { return readObject(expectedClass, true); }
    virtual bool writeSharedObject(const CmObject* object) { return writeObject(object, true); }
    // An object written as shared is written once and referred to afterwards.
    virtual bool writeObject(const CmObject* object, bool shared) = 0;
    // Null for a null reference, an object of an unknown class, or an error.
    virtual CmObject* readObject(const char* expectedClass, bool shared) = 0;
    virtual bool writeText(const CmText& text) = 0;
    // Only the object's own fields: no class, no length, no version change.
    virtual bool writeContents(const CmObject* object) = 0;
    virtual bool readText(CmText& text) = 0;
    virtual bool readContents(CmObject* object) = 0;
    // The class version stored with the object whose readFrom is running.
    virtual int getVersion() const { return version; }
    // The version this archive recorded for a class, by exact name; 0 when none.
    virtual int getClassVersion(const char*) const { return 0; }

    FStream* getStream() const { return stream; }
    bool isForWriting() const { return forWriting; }
    int getError() const { return error; }

protected:
    FStream* stream { nullptr };  // not retained: it outlives the archive
    bool forWriting { false };
    int error { 0 };
    int version { 0 };
};
