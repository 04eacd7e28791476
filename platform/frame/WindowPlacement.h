#pragma once
// Where a top-level window shows: what a display backend needs to give it a native side.

enum class PlacementKind {
    Dialog,     // a dialog or message box of the given size, centred
    FullScreen, // covers the screen (headless: a screen of the given size)
    Windowed,   // an ordinary resizable window of the given size
    Embedded,   // fills the foreign window foreignId and follows its size
    Root,       // fills the screen's root window
};

struct WindowPlacement {
    PlacementKind kind = PlacementKind::Dialog;
    unsigned long foreignId = 0;
    int width = 0;
    int height = 0;
    const char* title = "";
};
