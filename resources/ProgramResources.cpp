// The program's resource section on Linux: the dialogs and the string table of orbitalis.rc, as
// tables the dialog manager reads. The build generates the tables from the script; the headers
// below give the ids, styles and class names the script uses their values.

#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogTemplate.h"
#include "resources/ConfigureDialogIds.h"

namespace {

#include "ProgramResourceTables.inc"

} // namespace

const ModuleResources programResources = {kDialogs, kDialogCount, kStrings, kStringCount};
