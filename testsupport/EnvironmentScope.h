#pragma once

// Sets an environment variable (or removes it, for null) for a scope and gives
// it back its former value, or its absence, when the scope ends.

#include <string>

namespace testsupport {

class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const char* value);
    ~EnvironmentScope();
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    std::string name;
    std::string saved;
    bool had { false };
};

}  // namespace testsupport
