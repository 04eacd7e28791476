/*
 * Holds the process-wide presenter pointer, unowned and null until one is set.
 */
#include "platform/d3d9/WindowPresenter.h"

namespace {
WindowPresenter* installedPresenter = nullptr;
}

void setWindowPresenter(WindowPresenter* presenter) {
    installedPresenter = presenter;
}

WindowPresenter* windowPresenter() {
    return installedPresenter;
}
