#include "testsupport/EnvironmentScope.h"

#include <cstdlib>

namespace testsupport {

EnvironmentScope::EnvironmentScope(const char* name, const char* value) : name(name) {
    if (const char* old = std::getenv(name)) saved = old, had = true;
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

EnvironmentScope::~EnvironmentScope() {
    if (had) {
        setenv(name.c_str(), saved.c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace testsupport
