// The one member of the wrapper that needs the Application's definition, so it is defined here in
// the shell rather than with the wrapper's declaration beneath the renderer.

#include "shell/diagnostics/WinClass.h"

#include "shell/Application.h"

void WinClass::setApplication(Application* newApplication) {
    delete application;
    application = newApplication;
}
