/*
 * Turns a font name and point size into an open SDL_ttf font, its dialog metrics, and text
 * rendered to coverage bytes. Both metrics() and render() go through font(), which searches the
 * list of entries first and otherwise asks fontconfig for a file, opens it and measures it once.
 * Each new combination of name, size and shrink adds an entry. The list owns the fonts until the
 * destructor closes them, so callers only borrow the pointers.
 */
#include "platform/display/SdlFonts.h"

#include <SDL2/SDL.h>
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
    // Fontconfig needs both substitutions made on the pattern before it is matched.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        FcChar8* matchedFamily = nullptr;
        // A match is usually some other installed font when the family is missing, so only
        // comparing the names, ignoring case, tells whether it was found.
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
            exact = strcasecmp(reinterpret_cast<const char*>(matchedFamily), family) == 0;
        FcChar8* path = nullptr;
        // The path belongs to the match, so it is copied before the match is destroyed.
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
        // Without a result here, the first search's inexact match stays in use.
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
        // The sample has 52 letters, so this is their average width, rounded: 338 pixels give 338
        // / 26 = 13, then 14 / 2 = 7.
        metrics = FontMetrics{(width / 26 + 1) / 2, TTF_FontHeight(opened)};
    }
    // A failed open is stored too, as null with the default metrics, so the search is not
    // repeated.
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

bool SdlFonts::render(const char* name, int pointSize, int shrink, const char* text, int wrapWidth,
                      TextImage& image) {
    TTF_Font* opened = font(name, pointSize, shrink);
    if (opened == nullptr)
        return false;
    if (text == nullptr || *text == '\0') {
        image = TextImage{};
        return true;
    }
    // A negative width would turn into a huge one in the cast, hence the minimum of 1.
    SDL_Surface* rendered = TTF_RenderText_Blended_Wrapped(
        opened, text, SDL_Color{0, 0, 0, 255}, static_cast<Uint32>(std::max(wrapWidth, 1)));
    if (rendered == nullptr)
        return false;
    // The glyphs' alpha is the coverage the painter needs.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr)
        return false;
    image.width = argb->w;
    image.height = argb->h;
    image.coverage.resize(static_cast<std::size_t>(argb->w) * argb->h);
    if (SDL_MUSTLOCK(argb))
        SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // Rows are stepped by pitch, as a surface may pad them, while coverage is packed at
        // exactly w bytes a row.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            image.coverage[static_cast<std::size_t>(y) * argb->w + x] =
                static_cast<std::uint8_t>(row[x] >> 24);
    }
    if (SDL_MUSTLOCK(argb))
        SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}
