#include "audio/PAudioEditData.h"

#include "audio/PAudioCommand.h"
#include "audio/PAudioReplaceCommand.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PAudioEditData, FShared, 0)

PAudioEditData::PAudioEditData(PAudioCommand* command) : position(command ? command->getStart() : 0) {
    if (command) command->retain();
    this->command.reset(command);
}

PAudioEditData::PAudioEditData(const PAudioEditData& other)
    : FShared(other), name(other.name), position(other.position) {
    if (other.command) other.command->retain();
    command.reset(other.command.get());
}

bool PAudioEditData::isEqual(const CmObject* other) const {
    return other == this || (other != nullptr && other == command.get());
}

CmText PAudioEditData::getName() const {
    return command ? command->getName() : CmText();
}

std::int64_t PAudioEditData::getResultLength(bool clampNegative) const {
    if (!command) return 0;
    const std::int64_t change = command->getLengthChange();
    std::int64_t result = command->getLength() + change;
    if (command->isKindOf("PAudioReplaceCommand")) result = change >= 0 ? command->getLength() : change;
    return clampNegative && result < 0 ? 0 : result;
}

bool PAudioEditData::writeTo(FArchive* archive) const {
    return archive->writeObject(command.get(), false) && archive->getError() == 0;
}

bool PAudioEditData::readFrom(FArchive* archive) {
    CmObject* stored = archive->readObject("PAudioCommand", false);
    auto* read = dynamic_cast<PAudioCommand*>(stored);
    if (stored && read == nullptr) stored->release();
    command.reset(read);
    position = read ? read->getStart() : 0;
    return archive->getError() == 0;
}
