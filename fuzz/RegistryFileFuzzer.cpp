// Reads registry files from arbitrary bytes, as the store reads its files at
// start. What is read must be written back in a form that reads the same.

#include "platform/registry/RegistryFileFormat.h"
#include "platform/registry/RegistryKey.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RegistryKey root;
    std::string problem;
    if (!RegistryFileFormat::parse(text, root, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    const std::string written = RegistryFileFormat::write(root);
    RegistryKey again;
    if (!RegistryFileFormat::parse(written, again, problem)) std::abort();
    if (RegistryFileFormat::write(again) != written) std::abort();
    return 0;
}
