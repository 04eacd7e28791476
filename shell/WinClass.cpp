#include "shell/diagnostics/WinClass.h"

#include "shell/Application.h"

void WinClass::setApplication(Application* newApplication) {
    delete application;
    application = newApplication;
}
