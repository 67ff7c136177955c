#pragma once

// The one exception of the framework, thrown where an object cannot be built:
// a code and a message of at most 254 characters.

#include <exception>

class FException : public std::exception {
public:
    FException(int code, const char* message);

    int getCode() const { return code; }
    const char* getMessage() const { return message; }
    const char* what() const noexcept override { return message; }

    static constexpr int messageCapacity = 255;

private:
    int code { 0 };
    char message[messageCapacity] {};
};
