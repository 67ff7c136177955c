#include "collect/FException.h"

#include <cstring>

FException::FException(int code, const char* text) : code(code) {
    if (text != nullptr) std::strncpy(message, text, messageCapacity);
    message[messageCapacity - 1] = '\0';
}
