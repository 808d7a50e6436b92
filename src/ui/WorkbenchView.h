#pragma once

#include <QWidget>

class QLabel;
class QTableWidget;

namespace kivo {

class CApp;

// The central view until the plots arrive: the Workbench's measurement as a table of its
// parameters in display digits, with its acquisition time and description.
class WorkbenchView final : public QWidget {
public:
    WorkbenchView(CApp& app, QWidget* parent);

    // Reads the Workbench again.
    void Refresh();
    QString ValueText(const QString& name) const;

private:
    CApp& m_app;
    QLabel* m_heading = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_description = nullptr;
};

} // namespace kivo
