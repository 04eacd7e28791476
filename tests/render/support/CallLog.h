#pragma once

#include <string>
#include <vector>

// Every call a test's recording objects receive, in order, as short texts: "BeginScene",
// "SetRenderState 139 2105376", "Lock vb1 0 72 0", "render a 0".
using CallLog = std::vector<std::string>;
