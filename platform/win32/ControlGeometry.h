#pragma once
// Where the parts of a control are, in pixels of the control's own area: shared by the dialog
// manager's mouse handling and the dialog painter, so what is hit is what shows.

#include "platform/win32/WindowObject.h"

class ControlGeometry {
public:
    static constexpr int thumbWidth = 11;
    static constexpr int checkBoxSize = 13;

    // A trackbar's channel, from the first to the last thumb centre, and its thumb.
    static int channelLeft(const WindowObject& trackbar);
    static int channelRight(const WindowObject& trackbar);
    static RECT thumb(const WindowObject& trackbar);
    // The position whose thumb centre lies nearest to x.
    static int positionAt(const WindowObject& trackbar, int x);
    // How far Page Up and Page Down move a trackbar: a fifth of its range, at least 1.
    static int pageSize(const WindowObject& trackbar);
    // The check box's square.
    static RECT checkBox(const WindowObject& checkBox);
};
