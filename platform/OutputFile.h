// Writing a whole file that the user named (a picture, a contact sheet),
// with the system's reason when it cannot be done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

class OutputFile {
 public:
  // Creates or truncates `path` (mode 0666 less the umask) and writes the
  // bytes. False with `reason` set to the system's text ("No such file or
  // directory", "No space left on device") when opening, writing or
  // closing fails; a file left half written is then removed again when
  // this call created it.
  static bool write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& reason);
};

}  // namespace Platform
