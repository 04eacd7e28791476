/*
 * Keeps one process-wide presenter pointer, null at first and not owned here.
 */
#include "platform/frame/WindowPresenter.h"

namespace {
WindowPresenter* installedPresenter = nullptr;
}

void setWindowPresenter(WindowPresenter* presenter) {
    installedPresenter = presenter;
}

WindowPresenter* windowPresenter() {
    return installedPresenter;
}
