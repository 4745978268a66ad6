// PPM output of captured screens.
#include "screenshot.h"

#include <fstream>

namespace e2e {

bool savePpm(const Image& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    // The 255 is the highest channel value, so each pixel takes three single bytes, which is how
    // image.rgb already holds them.
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    return static_cast<bool>(out);
}

}  // namespace e2e
