// The program's resource section: the configuration dialog (template 2003) and the string table.

#include "platform/scrnsave/ScrnSave.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/DialogTemplate.h"
#include "resources/ConfigureDialogIds.h"

namespace {

constexpr DWORD kControl = WS_CHILD | WS_VISIBLE;
constexpr DWORD kStaticText = kControl | SS_LEFT;
constexpr DWORD kPushButton = kControl | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kCheckBox = kControl | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kTrackbar = kControl | TBS_HORZ | TBS_NOTICKS | WS_TABSTOP;

// Template order is creation order and tab order.
constexpr DialogItemTemplate kConfigureItems[] = {
    {WC_STATIC, IDC_PLANET_COUNT_CAPTION, "# of Planets", 7, 14, 130, 8, kStaticText},
    {WC_BUTTON, IDC_CANCEL_BUTTON, "Cancel", 269, 204, 58, 19, kPushButton},
    {WC_BUTTON, IDC_OK_BUTTON, "Ok", 7, 204, 51, 19, kPushButton},
    {TRACKBAR_CLASS, IDC_PLANET_COUNT_TRACKBAR, "", 7, 25, 130, 13, kTrackbar | TBS_BOTTOM},
    {WC_STATIC, IDC_STAR_MASS_CAPTION, "Star Mass", 7, 41, 130, 9, kStaticText},
    {TRACKBAR_CLASS, IDC_STAR_MASS_TRACKBAR, "", 7, 52, 130, 12, kTrackbar | TBS_BOTH},
    {WC_STATIC, IDC_MIN_DISTANCE_CAPTION, "Min Planet Start Distance", 7, 70, 130, 10, kStaticText},
    {TRACKBAR_CLASS, IDC_MIN_DISTANCE_TRACKBAR, "", 7, 82, 130, 12, kTrackbar | TBS_BOTH},
    {TRACKBAR_CLASS, IDC_MAX_DISTANCE_TRACKBAR, "", 7, 113, 130, 12, kTrackbar | TBS_BOTH},
    {WC_STATIC, IDC_MAX_DISTANCE_CAPTION, "Max Planet Start Distance", 7, 101, 130, 11,
     kStaticText},
    {WC_STATIC, IDC_STATIC, "Greater mass means the planets will have more initial speed", 137, 49,
     115, 19, kStaticText},
    {TRACKBAR_CLASS, IDC_MAX_MASS_TRACKBAR, "", 7, 182, 130, 12, kTrackbar | TBS_BOTH},
    {WC_STATIC, IDC_MAX_MASS_CAPTION, "Maximum Planet Mass", 7, 171, 130, 12, kStaticText},
    {WC_STATIC, IDC_MIN_MASS_CAPTION, "Minimum Planet Mass", 7, 142, 130, 12, kStaticText},
    {TRACKBAR_CLASS, IDC_MIN_MASS_TRACKBAR, "", 7, 155, 130, 12, kTrackbar | TBS_BOTH},
    {WC_STATIC, IDC_STATIC,
     "These two parameters only matter if you check the box below to allow gravitation between "
     "planets.",
     137, 149, 115, 27, kStaticText},
    {WC_BUTTON, IDC_GRAVITATION_CHECKBOX, "Allow Planet-Planet Gravitation", 137, 179, 115, 10,
     kCheckBox},
};

constexpr DialogTemplate kDialogs[] = {
    {DLG_SCRNSAVECONFIGURE, "Dialogmo",
     DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 334, 230,
     "MS Sans Serif", 8, kConfigureItems,
     static_cast<int>(sizeof kConfigureItems / sizeof kConfigureItems[0])},
};

constexpr StringResource kStrings[] = {
    {IDS_SAVER_NAME, "Orbitalis"},
};

} // namespace

const ModuleResources programResources = {
    kDialogs,
    static_cast<int>(sizeof kDialogs / sizeof kDialogs[0]),
    kStrings,
    static_cast<int>(sizeof kStrings / sizeof kStrings[0]),
};
