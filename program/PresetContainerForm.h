#pragma once

// The head of the container form the preset lists and the pool are stored in: the ownership
// mode (owning) as a 16-bit value and the element count as a 32-bit value.

#include <cstdint>

class FArchive;

namespace PresetContainerForm {

bool writeHead(FArchive* archive, std::int32_t count);
// False for a mode that names none, or a count the rest of the stream cannot hold.
bool readHead(FArchive* archive, std::int32_t& count);

}  // namespace PresetContainerForm
