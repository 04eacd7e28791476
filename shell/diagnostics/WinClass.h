#pragma once

#include "platform/win32/WinTypes.h"

class Application;

// The saver window's wrapper: carries the window handle and owns the attached Application.
// Freeing the wrapper leaves the Application alive; only a replacing setApplication destroys one.
// It sits with the diagnostics because the renderer reads its handle; setApplication is defined
// in the shell (shell/WinClass.cpp), the one place that knows what an Application is.
class WinClass {
public:
    explicit WinClass(HWND window) : hwnd(window) {}
    WinClass(const WinClass&) = delete;
    WinClass& operator=(const WinClass&) = delete;
    ~WinClass() = default;

    HWND getHwnd() const { return hwnd; }

    // Destroys the Application attached before, if any, then attaches this one.
    void setApplication(Application* newApplication);
    Application* getApplication() const { return application; }

private:
    HWND hwnd;
    Application* application = nullptr;
};
