// What the Windows build's orbitalis.scr holds, read with the cross tools: the DLLs it imports
// and the resources Windows lists and shows it by.

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/CommandOutput.h"

namespace {
const std::string kSaver = std::string(ORBITALIS_WINDOWS_BIN) + "/orbitalis.scr";

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only DLLs that ship with Windows: no compiler runtime (libstdc++, libgcc, winpthread) beside
// the saver, and no d3dx9 DLL, which is not part of Windows.
TEST(WindowsBinaryTest, ImportsOnlyDllsThatShipWithWindows) {
    const std::set<std::string> allowed = {"kernel32.dll", "user32.dll", "gdi32.dll",
                                           "comctl32.dll", "d3d9.dll",   "advapi32.dll",
                                           "shell32.dll",  "ole32.dll",  "msvcrt.dll"};
    std::istringstream lines(commandOutput(std::string(ORBITALIS_OBJDUMP) + " -p " + kSaver));
    std::set<std::string> imported;
    for (std::string line; std::getline(lines, line);) {
        const std::string::size_type at = line.find("DLL Name: ");
        if (at != std::string::npos) {
            imported.insert(lower(line.substr(at + 10)));
        }
    }
    ASSERT_TRUE(imported.count("d3d9.dll")) << "no imports read from " << kSaver;
    for (const std::string& dll : imported) {
        EXPECT_TRUE(allowed.count(dll)) << dll << " is not part of Windows";
    }
}

TEST(WindowsBinaryTest, HoldsDialog2003AndTheSaversNameAsString1) {
    const std::string script =
        commandOutput(std::string(ORBITALIS_WINDRES) + " -i " + kSaver + " -O rc");
    EXPECT_NE(script.find("2003 DIALOG"), std::string::npos) << script;
    EXPECT_NE(script.find("\"Dialogmo\""), std::string::npos) << script;
    EXPECT_NE(script.find("  1, \"Orbitalis\""), std::string::npos) << script;
}
} // namespace
