#pragma once

#include "ui/PlotView.h"

#include <QTest>

namespace kivo::test {

// Asks the view for a scene of the state as it is now and lets the loop run until the repaint has
// built it: what a user sees once the window has caught up.
inline bool RepaintNow(PlotView& view) {
    const int built = view.ScenesBuilt();
    view.Refresh(true);
    return QTest::qWaitFor([&] { return view.ScenesBuilt() > built; }, 5000);
}

} // namespace kivo::test
