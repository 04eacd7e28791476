/*
 * Turns a trackbar's range and position into pixels for the painter, and a pointer's x back into a
 * position for the mouse handling. Both directions run through the same channel ends, which hold
 * the thumb's centre two pixels further in than half a thumb, so the whole thumb stays inside a
 * control of normal width.
 */
#include "platform/win32/ControlGeometry.h"

#include <algorithm>

int ControlGeometry::channelLeft(const WindowObject&) {
    return thumbWidth / 2 + 2;
}

int ControlGeometry::channelRight(const WindowObject& trackbar) {
    return std::max(channelLeft(trackbar), trackbar.width - thumbWidth / 2 - 3);
}

RECT ControlGeometry::thumb(const WindowObject& trackbar) {
    int left = channelLeft(trackbar);
    int right = channelRight(trackbar);
    long long span = static_cast<long long>(trackbar.rangeMax) - trackbar.rangeMin;
    long long offset = static_cast<long long>(trackbar.position) - trackbar.rangeMin;
    int centre = left;
    // An empty range would divide by zero, so its thumb rests at the left end.
    if (span > 0)
        centre = left + static_cast<int>(offset * (right - left) / span);
    int height = std::clamp(trackbar.height - 4, 4, 21);
    int top = (trackbar.height - height) / 2;
    return RECT{centre - thumbWidth / 2, top, centre + thumbWidth / 2 + 1, top + height};
}

int ControlGeometry::positionAt(const WindowObject& trackbar, int x) {
    int left = channelLeft(trackbar);
    int right = channelRight(trackbar);
    if (right <= left)
        return trackbar.rangeMin;
    long long span = static_cast<long long>(trackbar.rangeMax) - trackbar.rangeMin;
    long long along = std::clamp(x, left, right) - left;
    long long width = right - left;
    // Adding half the width rounds to the nearest position: with a range of 0 to 10 over 100
    // pixels, 45 along gives (450 + 50) / 100 = 5, and 44 gives 4.
    return trackbar.rangeMin + static_cast<int>((along * span + width / 2) / width);
}

int ControlGeometry::pageSize(const WindowObject& trackbar) {
    return std::max(1, (trackbar.rangeMax - trackbar.rangeMin) / 5);
}

RECT ControlGeometry::checkBox(const WindowObject& checkBox) {
    int top = (checkBox.height - checkBoxSize) / 2;
    return RECT{0, top, checkBoxSize, top + checkBoxSize};
}
