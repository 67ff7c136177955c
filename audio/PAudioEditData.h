#pragma once

// One entry of an audio clip's edit history: the command of an edit and where
// that edit lies in the clip now that later edits have moved it.

#include "collect/CmText.h"
#include "collect/FShared.h"
#include "collect/FSharedHolder.h"

#include <cstdint>

class PAudioCommand;

class PAudioEditData : public FShared {
    TARVEX_CLASS(PAudioEditData)

    PAudioEditData() = default;
    // Retains the command; the position is the command's start.
    explicit PAudioEditData(PAudioCommand* command);
    PAudioEditData(const PAudioEditData& other);

    CmObject* clone() const override { return new PAudioEditData(*this); }
    // Equal to itself and to its own command.
    bool isEqual(const CmObject* other) const override;
    // Only the command; the position is recomputed by the clip.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    // The command's name; an empty text without command.
    CmText getName() const;
    // The frames the edit produced; a negative result is 0 with clampNegative.
    std::int64_t getResultLength(bool clampNegative) const;

    PAudioCommand* getCommand() const { return command.get(); }
    std::int64_t getPosition() const { return position; }
    void setPosition(std::int64_t frames) { position = frames; }

private:
    CmText name;  // reserved, always empty
    std::int64_t position { 0 };
    FSharedHolder<PAudioCommand> command;
};
