// Picks the integer text scale from the option, GDK_SCALE and Xft.dpi, so
// that text on a desktop set to 2x is drawn at twice its size.
#include "app/text_scale.h"

#include <X11/Xresource.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ui/text_overlay.h"

namespace {

// A whole number from 1 to kMostTextScale and nothing else; 0 otherwise.
int wholeScale(const char* text) {
    if (text == nullptr || *text < '0' || *text > '9') return 0;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || n < 1 || n > kMostTextScale) return 0;
    return static_cast<int>(n);
}

// The dpi as a positive finite number (desktops write 192 or 192.0); 0 when
// it is not one.
double dpiValue(const char* text) {
    if (text == nullptr || *text < '0' || *text > '9') return 0.0;
    errno = 0;
    char* end = nullptr;
    const double dpi = std::strtod(text, &end);
    while (*end == ' ' || *end == '\t') ++end;
    if (errno != 0 || *end != '\0' || !std::isfinite(dpi) || dpi <= 0.0) return 0.0;
    return dpi;
}

}  // namespace

int xftDpiScale(const char* resources) {
    if (resources == nullptr) return 0;
    XrmInitialize();
    // Xrm matches the entry as X programs do ("Xft.dpi", "Xft*dpi", "*dpi").
    XrmDatabase database = XrmGetStringDatabase(resources);
    if (database == nullptr) return 0;
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0.0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
        dpi = dpiValue(value.addr);
    XrmDestroyDatabase(database);
    if (dpi <= 0.0) return 0;
    const double scale = std::floor(dpi / kBaseDpi + 0.5);
    if (scale < 1.0) return 1;
    if (scale > kMostDpiScale) return kMostDpiScale;
    return static_cast<int>(scale);
}

int chooseTextScale(int optionScale, const char* gdkScale, const char* resources) {
    if (optionScale >= 1 && optionScale <= kMostTextScale) return optionScale;
    const int gdk = wholeScale(gdkScale);
    if (gdk != 0) return gdk;
    const int dpi = xftDpiScale(resources);
    return dpi != 0 ? dpi : 1;
}

void setTextScale(int optionScale, Display* display) {
    const char* resources = display != nullptr ? XResourceManagerString(display) : nullptr;
    g_textScale = chooseTextScale(optionScale, std::getenv("GDK_SCALE"), resources);
}
