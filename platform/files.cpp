// ============================================================================================
// files.cpp — reading a whole data file into memory.
// ============================================================================================
#include "platform/files.h"

#include <cstdio>

namespace platform {

// Measures the file by seeking to its end, then reads it with one fread; `out` is resized only
// after the size check passes, so a rejected file leaves it untouched.
bool ReadFileBytes(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>* out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(file) : -1;
  // An empty file (length 0) or a failed ftell (-1) fails here, before any byte is read.
  ok = ok && length > 0 && static_cast<unsigned long>(length) <= maxBytes &&
       std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(static_cast<std::size_t>(length));
    // A short read returns false, but `out` keeps its new length.
    ok = std::fread(out->data(), 1, out->size(), file) == out->size();
  }
  std::fclose(file);
  return ok;
}

}  // namespace platform
