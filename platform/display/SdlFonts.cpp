#include "platform/display/SdlFonts.h"

#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace {
// The file of the best match for a family, and whether the family itself was found.
std::string findFontFile(const char* family, bool& exact) {
    exact = false;
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (pattern == nullptr)
        return file;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        FcChar8* matchedFamily = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
            exact = strcasecmp(reinterpret_cast<const char*>(matchedFamily), family) == 0;
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}
} // namespace

SdlFonts::SdlFonts() = default;

SdlFonts::~SdlFonts() {
    for (Entry& entry : entries) {
        if (entry.font != nullptr)
            TTF_CloseFont(entry.font);
    }
}

TTF_Font* SdlFonts::font(const char* name, int pointSize, int shrink) {
    std::string family = name != nullptr && *name != '\0' ? name : "MS Sans Serif";
    for (const Entry& entry : entries) {
        if (entry.name == family && entry.pointSize == pointSize && entry.shrink == shrink)
            return entry.font;
    }
    bool exact = false;
    std::string file = findFontFile(family.c_str(), exact);
    if (!exact) {
        bool fallbackExact = false;
        std::string fallback = findFontFile("DejaVu Sans", fallbackExact);
        if (!fallback.empty())
            file = fallback;
    }
    // Points on a 96 dpi screen, in the pixels SDL_ttf's 72 dpi sizes mean.
    int pixels = std::max(6, pointSize * 96 / 72 - shrink);
    TTF_Font* opened = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixels);
    FontMetrics metrics{6, 13};
    if (opened != nullptr) {
        int width = 0;
        int height = 0;
        TTF_SizeText(opened, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width,
                     &height);
        metrics = FontMetrics{(width / 26 + 1) / 2, TTF_FontHeight(opened)};
    }
    entries.push_back(Entry{family, pointSize, shrink, opened, metrics});
    return opened;
}

FontMetrics SdlFonts::metrics(const char* name, int pointSize) {
    font(name, pointSize);
    std::string family = name != nullptr && *name != '\0' ? name : "MS Sans Serif";
    for (const Entry& entry : entries) {
        if (entry.name == family && entry.pointSize == pointSize && entry.shrink == 0)
            return entry.metrics;
    }
    return FontMetrics{6, 13};
}
