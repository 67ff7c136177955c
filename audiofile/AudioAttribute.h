#pragma once

// One named piece of metadata of an audio file: an object, an integer or a
// double that a format handler reads from and writes to its header.

#include "collect/CmObject.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"

#include <cstdint>
#include <memory>
#include <vector>

class AudioAttribute : public CmObject {
    TARVEX_CLASS(AudioAttribute)

    // Value types.
    static constexpr std::int32_t objectType = 0;
    static constexpr std::int32_t intType = 1;
    static constexpr std::int32_t doubleType = 2;

    // The names with one meaning everywhere.
    static constexpr const char* originTimeName = "Origin Time Attribute";  // double, seconds
    static constexpr const char* broadcastName = "Broadcast Attributes";  // BroadcastAttributes
    static constexpr const char* codecName = "Codec Attributes";  // CodecAttributes
    static constexpr const char* infoStringName = "Info String Attribute";  // CmString
    static constexpr const char* rexName = "RexAttribute";
    static constexpr const char* dolbyName = "DolbyAOp Attributes";
    static constexpr const char* id3TagName = "ID3Tag";
    static constexpr const char* addWaveHeaderName = "AddWaveHeader";  // integer
    static constexpr const char* use441SampleRateName = "Use441SampleRate";  // integer

    // An integer 0 with no name: what the class factory makes before an archive read.
    AudioAttribute() = default;
    // Takes over the caller's reference to the object.
    AudioAttribute(const char* name, CmObject* object);
    AudioAttribute(const char* name, std::int32_t value);
    AudioAttribute(const char* name, double value);
    // Clones an object value.
    AudioAttribute(const AudioAttribute& other);
    AudioAttribute& operator=(const AudioAttribute&) = delete;

    CmObject* clone() const override { return new AudioAttribute(*this); }
    // The name, the int32 type, an int16 0, then the value.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    const CmText& getName() const { return name; }
    bool hasName(const char* other) const { return name.compareChars(other) == 0; }
    std::int32_t getType() const { return type; }

    // The value when the type matches; null, 0 or 0.0 otherwise.
    CmObject* getObject() const { return type == objectType ? object.get() : nullptr; }
    std::int32_t getInt() const { return type == intType ? intValue : 0; }
    double getDouble() const { return type == doubleType ? doubleValue : 0.0; }
    // Release a held object, then store the new value and its type.
    void setObject(CmObject* newObject);
    void setInt(std::int32_t value);
    void setDouble(double value);

private:
    CmText name;
    std::int32_t type { intType };
    FSharedHolder<CmObject> object;
    std::int32_t intValue { 0 };
    double doubleValue { 0.0 };
};

// A file's attributes, owned; names are unique within one list.
using AudioAttributeList = std::vector<std::unique_ptr<AudioAttribute>>;
