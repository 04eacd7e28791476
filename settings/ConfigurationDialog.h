#pragma once
// The configuration dialog: six trackbars and a check box that edit settings.txt, shown by the
// screen saver library from template 2003 when the saver is started with /c.
//
// RegisterDialogClasses and ScreenSaverConfigureDialog are the two functions the library calls;
// their declarations are the library's own (platform/scrnsave/ScrnSave.h). The dialog keeps one
// Settings record for the life of the process: each opening reads settings.txt into it, and a
// field the file does not supply keeps what an earlier opening left there.

#include "platform/scrnsave/ScrnSave.h"
