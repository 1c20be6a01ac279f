// Renders the Moon's artwork and the icon artwork into an images directory:
//   generate_artwork [DIRECTORY [ALBEDO_MAP]]
// DIRECTORY defaults to the source tree's resources/images, ALBEDO_MAP (the
// equirectangular lunar map the full Moon is drawn from) to the source
// tree's tools/data/moon_albedo.png. The output is the same, pixel for
// pixel, every time the same build runs it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "imaging/IconArtwork.h"
#include "imaging/MoonArtwork.h"

int main(int argc, char** argv)
{
    if (argc > 3) {
        std::fprintf(stderr, "usage: %s [DIRECTORY [ALBEDO_MAP]]\n", argv[0]);
        return 64;
    }
    const std::string directory = argc >= 2 ? argv[1] : std::string(CORVALA_SOURCE_RESOURCES_DIR) + "/images";
    const std::string mapPath = argc >= 3 ? argv[2] : std::string(CORVALA_MOON_ALBEDO_MAP);
    std::string why;
    const std::shared_ptr<const MoonArtwork::AlbedoMap> map = MoonArtwork::AlbedoMap::load(mapPath, &why);
    if (!map) {
        std::fprintf(stderr, "%s: cannot use the albedo map %s\n", argv[0], why.c_str());
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", argv[0], directory.c_str(), error.message().c_str());
        return 1;
    }
    std::string failed;
    if (!MoonArtwork::writeArtwork(directory, *map, &failed) || !IconArtwork::writeArtwork(directory, &failed)) {
        std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], directory.c_str(), failed.c_str());
        return 1;
    }
    std::printf("%zu images written to %s\n",
                MoonArtwork::artworkFileNames().size() + IconArtwork::artworkFileNames().size(), directory.c_str());
    return 0;
}
