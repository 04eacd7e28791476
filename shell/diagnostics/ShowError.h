#pragma once

// Shows text in a modal box captioned "Error Occurred" with an Ok button, owned by no window,
// and returns once the user has closed it. The only way the program tells the user of a failure.
void showError(const char* text);
