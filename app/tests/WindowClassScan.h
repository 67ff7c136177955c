#pragma once

// Finds every window class the program's sources declare: each class whose line of bases,
// in its declaration or in its class record, leads to UWindow. The program makes its windows
// only from these classes, so a class found here and named nowhere else is a window no test
// has been told how to open. Test, benchmark and fuzzing folders are left out: their windows
// are no part of the program.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace peer {

// Window class name -> the source file that declares it, of every folder given.
std::map<std::string, std::string> windowClassesIn(const std::vector<std::filesystem::path>& roots);

}  // namespace peer
