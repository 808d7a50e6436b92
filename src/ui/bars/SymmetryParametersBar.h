#pragma once

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kivo {

class CApp;
class ParametersBar;

// "- Symmetry Parameters -": the piston diameter and the parameters of the 0 V sweep (the
// Workbench) above the limit excursions of the test (BL, Cms and X, each pair shown as the
// magnitudes on the cone-in and cone-out side) with their "Show" boxes, and the Symmetry plot's
// draw options. A double-click on a limit's unit label switches its pair (71 % or the other)
// and shows it.
class SymmetryParametersBar final : public QWidget {
public:
    SymmetryParametersBar(CApp& app, QWidget* parent);

    void Refresh();
    ParametersBar* Parameters() const { return m_parameters; }
    // The shown limit excursions, "in" and "out", of the BL (0), Cms (1) and X (2) pairs.
    QString LimitText(int pair, bool out) const;

private:
    struct LimitRow {
        QCheckBox* show = nullptr;
        QLineEdit* in = nullptr;
        QLineEdit* out = nullptr;
        QLabel* inUnit = nullptr;
        QLabel* outUnit = nullptr;
    };

    QWidget* LimitsGroup();
    QWidget* OptionsGroup();

    CApp& m_app;
    ParametersBar* m_parameters;
    std::array<LimitRow, 3> m_limits;
    QCheckBox* m_mirrored = nullptr;
    QCheckBox* m_pastLimit = nullptr;
};

} // namespace kivo
