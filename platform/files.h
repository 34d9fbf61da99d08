// ============================================================================================
// files.h — reading a whole data file into memory, for the picture and sound readers.
// ============================================================================================
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The bytes of the file at `path` (an OS path). False when it is missing, unreadable, empty or
// larger than `maxBytes` (then it is not read at all).
bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>* out);

}  // namespace platform
