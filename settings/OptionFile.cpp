#include "settings/OptionFile.h"

#include <cstdio>

#include "settings/SettingRange.h"

namespace {

// Whole numbers as they are; distances with their two decimals, so that the settings program
// offers them in hundredths.
std::string number(const SettingRange& range, int position) {
    char text[32];
    if (range.wholeNumber())
        std::snprintf(text, sizeof text, "%d", position);
    else
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(range.valueAt(position)));
    return text;
}

} // namespace

std::string optionFileXml() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n\n"
                      "<screensaver name=\"orbitalis\" _label=\"Orbitalis\">\n\n"
                      // The settings program builds the command it runs from this and the options
                      // below, leaving out any argument they do not name: the folder must be here.
                      // It adds no flag for a slider at its default or an unchecked box, so the
                      // run must not take those values from settings.txt either.
                      "  <command arg=\"--root --folder ~/.config/orbitalis --" +
                      std::string(ignoreSettingsFileFlag) + "\"/>\n\n";
    for (const SettingRange& range : settingRanges) {
        std::string low = number(range, range.lowPosition);
        std::string high = number(range, range.highPosition);
        xml += std::string("  <number id=\"") + range.flag + "\" type=\"slider\" arg=\"--" +
               range.flag + " %\"\n          _label=\"" + range.label + "\" _low-label=\"" + low +
               "\" _high-label=\"" + high + "\"\n          low=\"" + low + "\" high=\"" + high +
               "\" default=\"" + number(range, range.saverDefaultPosition) + "\"/>\n\n";
    }
    xml += std::string("  <boolean id=\"") + gravitationFlag +
           "\" _label=\"Planet-planet gravitation\" arg-set=\"--" + gravitationFlag + "\"/>\n";
    xml += "  <boolean id=\"showfps\" _label=\"Show frame rate\" arg-set=\"--fps\"/>\n\n";
    xml += "  <_description>\n"
           "A small solar system in motion: a star and random planets under Newtonian\n"
           "pull, each a spinning cube with a coloured light and a ribbon trail that\n"
           "sheds particles, seen from a camera circling the star.\n\n"
           "What is set here is what runs: the values of settings.txt, which the\n"
           "saver's own configuration dialog (orbitalis /c) writes, are not used.\n\n"
           "Written by the Orbitalis developers; 2026.\n"
           "  </_description>\n"
           "</screensaver>\n";
    return xml;
}
