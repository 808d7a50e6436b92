#pragma once

#include "BoundDialog.h"

class QTabWidget;

namespace kivo {

class CDbEdSht;

// The "Driver Editor" sheet: a tab per page, each line a label, an edit and its unit; the
// parameters page in two columns.
class DriverEditorWindow final : public BoundDialog {
public:
    DriverEditorWindow(CDbEdSht& model, QWidget* parent);

private:
    QWidget* Page(int page);

    CDbEdSht& m_sheet;
    QTabWidget* m_tabs;
};

} // namespace kivo
