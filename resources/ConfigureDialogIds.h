#pragma once
// The numbers of the configuration dialog's controls, shared by its template and its procedure.
// The two buttons deliberately do not use the standard Ok and Cancel command ids, so that Enter,
// Escape and the close box do not end the dialog.

constexpr int IDC_OK_BUTTON = 1014;
constexpr int IDC_CANCEL_BUTTON = 1013;

constexpr int IDC_PLANET_COUNT_TRACKBAR = 1018;
constexpr int IDC_STAR_MASS_TRACKBAR = 1020;
constexpr int IDC_MIN_DISTANCE_TRACKBAR = 1021;
constexpr int IDC_MAX_DISTANCE_TRACKBAR = 1022;
constexpr int IDC_MAX_MASS_TRACKBAR = 1023;
constexpr int IDC_MIN_MASS_TRACKBAR = 1024;

constexpr int IDC_PLANET_COUNT_CAPTION = 1019;
constexpr int IDC_STAR_MASS_CAPTION = 1026;
constexpr int IDC_MIN_DISTANCE_CAPTION = 1027;
constexpr int IDC_MAX_DISTANCE_CAPTION = 1028;
constexpr int IDC_MAX_MASS_CAPTION = 1029;
constexpr int IDC_MIN_MASS_CAPTION = 1030;

constexpr int IDC_GRAVITATION_CHECKBOX = 1025;

// The saver's name in the string table.
constexpr unsigned IDS_SAVER_NAME = 1;
