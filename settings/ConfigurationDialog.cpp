#include "settings/ConfigurationDialog.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/win32/CommCtrl.h"
#include "resources/ConfigureDialogIds.h"
#include "settings/SettingRange.h"
#include "settings/Settings.h"

namespace {

// The dialog's record, zero in every field until the first opening fills it.
Settings dialogSettings;

constexpr int kCaptionBufferSize = 100;

// A trackbar position for a value that may come from any text in settings.txt: the nearest whole
// number, limited to what a position can hold. The trackbar itself then stops the thumb at the
// end of its range.
int nearestPosition(float value) {
    double rounded = std::round(static_cast<double>(value));
    if (std::isnan(rounded)) {
        return 0;
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(rounded);
}

// The trackbar position of a distance, which the trackbar holds in hundredths.
int distancePosition(SettingId id, float distance) {
    return nearestPosition(distance * static_cast<float>(settingRange(id).positionsPerUnit));
}

void setRange(HWND dialog, int trackbar, SettingId id) {
    const SettingRange& range = settingRange(id);
    SendDlgItemMessageA(
        dialog, trackbar, TBM_SETRANGE, TRUE,
        MAKELPARAM(static_cast<WORD>(range.lowPosition), static_cast<WORD>(range.highPosition)));
}

void setPosition(HWND dialog, int trackbar, int position) {
    SendDlgItemMessageA(dialog, trackbar, TBM_SETPOS, TRUE, static_cast<LPARAM>(position));
}

int getPosition(HWND dialog, int trackbar) {
    return static_cast<int>(SendDlgItemMessageA(dialog, trackbar, TBM_GETPOS, 0, 0));
}

void setIntCaption(HWND dialog, int caption, const char* format, int value) {
    char text[kCaptionBufferSize];
    std::snprintf(text, sizeof text, format, value);
    SetDlgItemTextA(dialog, caption, text);
}

void setFloatCaption(HWND dialog, int caption, const char* format, float value) {
    char text[kCaptionBufferSize];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    SetDlgItemTextA(dialog, caption, text);
}

void setTrackbarRanges(HWND dialog) {
    setRange(dialog, IDC_PLANET_COUNT_TRACKBAR, SettingId::PlanetCount);
    setRange(dialog, IDC_STAR_MASS_TRACKBAR, SettingId::StarMassFactor);
    setRange(dialog, IDC_MAX_MASS_TRACKBAR, SettingId::MaxPlanetMass);
    setRange(dialog, IDC_MIN_MASS_TRACKBAR, SettingId::MinPlanetMass);
    setRange(dialog, IDC_MAX_DISTANCE_TRACKBAR, SettingId::MaxStartDistance);
    setRange(dialog, IDC_MIN_DISTANCE_TRACKBAR, SettingId::MinStartDistance);
}

// Shows the record and keeps each maximum above its minimum.
void updateControls(HWND dialog) {
    Settings& s = dialogSettings;

    setIntCaption(dialog, IDC_PLANET_COUNT_CAPTION, "# of Planets: %i", s.planetCount);
    setPosition(dialog, IDC_PLANET_COUNT_TRACKBAR, s.planetCount);

    setIntCaption(dialog, IDC_STAR_MASS_CAPTION, "Star mass: %i x total planet mass",
                  s.starMassFactor);
    setPosition(dialog, IDC_STAR_MASS_TRACKBAR, s.starMassFactor);

    if (!(s.minStartDistance < s.maxStartDistance)) {
        s.maxStartDistance = s.minStartDistance + 0.1f;
    }

    setFloatCaption(dialog, IDC_MIN_DISTANCE_CAPTION, "Minimum Start Distance: %f",
                    s.minStartDistance);
    setPosition(dialog, IDC_MIN_DISTANCE_TRACKBAR,
                distancePosition(SettingId::MinStartDistance, s.minStartDistance));

    setFloatCaption(dialog, IDC_MAX_DISTANCE_CAPTION, "Maximum Start Distance: %f",
                    s.maxStartDistance);
    setPosition(dialog, IDC_MAX_DISTANCE_TRACKBAR,
                distancePosition(SettingId::MaxStartDistance, s.maxStartDistance));

    if (s.maxPlanetMass <= s.minPlanetMass) {
        // A minimum read as the largest int has no int above it; the maximum then equals it.
        s.maxPlanetMass = s.minPlanetMass < std::numeric_limits<int>::max() ? s.minPlanetMass + 1
                                                                            : s.minPlanetMass;
    }

    setIntCaption(dialog, IDC_MAX_MASS_CAPTION, "Maximum Planet Mass: %i", s.maxPlanetMass);
    setPosition(dialog, IDC_MAX_MASS_TRACKBAR, s.maxPlanetMass);

    setIntCaption(dialog, IDC_MIN_MASS_CAPTION, "Minimum Planet Mass: %i", s.minPlanetMass);
    setPosition(dialog, IDC_MIN_MASS_TRACKBAR, s.minPlanetMass);

    CheckDlgButton(dialog, IDC_GRAVITATION_CHECKBOX, static_cast<UINT>(s.planetGravitation));
}

// Takes all six values from their trackbars, whichever of them moved.
void readTrackbars(HWND dialog) {
    Settings& s = dialogSettings;
    s.planetCount = getPosition(dialog, IDC_PLANET_COUNT_TRACKBAR);
    s.starMassFactor = getPosition(dialog, IDC_STAR_MASS_TRACKBAR);
    s.minStartDistance = settingRange(SettingId::MinStartDistance)
                             .valueAt(getPosition(dialog, IDC_MIN_DISTANCE_TRACKBAR));
    s.maxStartDistance = settingRange(SettingId::MaxStartDistance)
                             .valueAt(getPosition(dialog, IDC_MAX_DISTANCE_TRACKBAR));
    s.maxPlanetMass = getPosition(dialog, IDC_MAX_MASS_TRACKBAR);
    s.minPlanetMass = getPosition(dialog, IDC_MIN_MASS_TRACKBAR);
}

void applyDialogDefaults(Settings& s) {
    for (const SettingRange& range : settingRanges) {
        setSettingValue(s, range.id, range.dialogDefault());
    }
    // planetGravitation keeps whatever the record holds.
}

} // namespace

static_assert(sizeof(INITCOMMONCONTROLSEX) == 8, "the common controls record is 8 bytes");

BOOL WINAPI RegisterDialogClasses(HANDLE) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = 0;
    InitCommonControlsEx(&controls);
    return TRUE;
}

BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        if (!readSettings(dialogSettings)) {
            applyDialogDefaults(dialogSettings);
        }
        setTrackbarRanges(dialog);
        updateControls(dialog);
        return TRUE;

    case WM_HSCROLL:
        readTrackbars(dialog);
        updateControls(dialog);
        return TRUE;

    case WM_COMMAND:
        // Only the command id counts; IDOK and IDCANCEL (Enter, Escape, the close box) are not
        // handled, so the dialog ends through its two buttons alone.
        switch (LOWORD(wParam)) {
        case IDC_OK_BUTTON:
            writeSettings(dialogSettings);
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_CANCEL_BUTTON:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_GRAVITATION_CHECKBOX:
            dialogSettings.planetGravitation =
                IsDlgButtonChecked(dialog, IDC_GRAVITATION_CHECKBOX) == BST_CHECKED ? 1 : 0;
            return FALSE;
        default:
            return FALSE;
        }

    default:
        return FALSE;
    }
}
