#pragma once
// The option file that xscreensaver's settings program reads to offer the saver's settings:
// one slider for each range of the settings table, at the saver's own default, check boxes for
// gravitation and the frame rate, and a description. Written at build time, so it always
// matches the table.

#include <string>

std::string optionFileXml();
