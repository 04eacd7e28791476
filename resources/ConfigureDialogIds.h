#pragma once
// The numbers of the program's resources and of the configuration dialog's controls, shared by
// the resource script (orbitalis.rc), the dialog's procedure and the tests. Plain defines, because
// the resource compiler's preprocessor reads this file too and knows no C++.
// The two buttons deliberately do not use the standard Ok and Cancel command ids, so that Enter,
// Escape and the close box do not end the dialog.

#define IDC_OK_BUTTON 1014
#define IDC_CANCEL_BUTTON 1013

#define IDC_PLANET_COUNT_TRACKBAR 1018
#define IDC_STAR_MASS_TRACKBAR 1020
#define IDC_MIN_DISTANCE_TRACKBAR 1021
#define IDC_MAX_DISTANCE_TRACKBAR 1022
#define IDC_MAX_MASS_TRACKBAR 1023
#define IDC_MIN_MASS_TRACKBAR 1024

#define IDC_PLANET_COUNT_CAPTION 1019
#define IDC_STAR_MASS_CAPTION 1026
#define IDC_MIN_DISTANCE_CAPTION 1027
#define IDC_MAX_DISTANCE_CAPTION 1028
#define IDC_MAX_MASS_CAPTION 1029
#define IDC_MIN_MASS_CAPTION 1030

#define IDC_GRAVITATION_CHECKBOX 1025

// The saver's name in the string table.
#define IDS_SAVER_NAME 1
