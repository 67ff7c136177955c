#include "audiofile/AudioAttribute.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(AudioAttribute, CmObject, 0)

AudioAttribute::AudioAttribute(const char* name, CmObject* object) : name(name), type(objectType), object(object) {
}

AudioAttribute::AudioAttribute(const char* name, std::int32_t value) : name(name), type(intType), intValue(value) {
}

AudioAttribute::AudioAttribute(const char* name, double value) : name(name), type(doubleType), doubleValue(value) {
}

AudioAttribute::AudioAttribute(const AudioAttribute& other)
    : CmObject(other),
      name(other.name),
      type(other.type),
      object(other.object ? other.object->clone() : nullptr),
      intValue(other.intValue),
      doubleValue(other.doubleValue) {
}

void AudioAttribute::setObject(CmObject* newObject) {
    object.reset(newObject);
    type = objectType;
}

void AudioAttribute::setInt(std::int32_t value) {
    object.reset();
    intValue = value;
    type = intType;
}

void AudioAttribute::setDouble(double value) {
    object.reset();
    doubleValue = value;
    type = doubleType;
}

bool AudioAttribute::readFrom(FArchive* archive) {
    object.reset();
    FStream* stream = archive->getStream();
    std::int16_t unused = 0;
    if (!name.readFromArchive(archive) || !stream->readInt32(type) || !stream->readInt16(unused)) return false;
    switch (type) {
    case objectType: object.reset(archive->readSharedObject("CmObject")); return object.get() != nullptr;
    case intType: return stream->readInt32(intValue);
    case doubleType: return stream->readDouble(doubleValue);
    default: return false;
    }
}

bool AudioAttribute::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!name.writeToArchive(archive) || !stream->writeInt32(type) || !stream->writeInt16(0)) return false;
    switch (type) {
    case objectType: return archive->writeSharedObject(object.get());
    case intType: return stream->writeInt32(intValue);
    default: return stream->writeDouble(doubleValue);
    }
}
