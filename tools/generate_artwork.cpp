// Renders the Moon's artwork and the icon artwork into an images directory:
//   generate_artwork [DIRECTORY]
// DIRECTORY defaults to the source tree's resources/images. The output is
// the same, byte for byte, every time the same build runs it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "imaging/IconArtwork.h"
#include "imaging/MoonArtwork.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [DIRECTORY]\n", argv[0]);
    return 64;
  }
  const std::string directory =
      argc == 2 ? argv[1] : std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/images";
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    std::fprintf(stderr, "%s: cannot create %s: %s\n", argv[0], directory.c_str(),
                 error.message().c_str());
    return 1;
  }
  std::string failed;
  if (!MoonArtwork::writeArtwork(directory, &failed) || !IconArtwork::writeArtwork(directory, &failed)) {
    std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], directory.c_str(), failed.c_str());
    return 1;
  }
  std::printf("%zu images written to %s\n",
              MoonArtwork::artworkFileNames().size() + IconArtwork::artworkFileNames().size(),
              directory.c_str());
  return 0;
}
