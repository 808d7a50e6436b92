#pragma once

#include "app/views/SymmetryPlotView.h"

#include <QWidget>

#include <map>

class QComboBox;
class QLabel;
class QPushButton;

namespace kivo {

class CApp;
class NumberEdit;
class SpinButtons;

// The Symmetry bar: the test's settings (sweeps each way, maximum DC offset, sweep level, cool
// time) with their ranges, Test and Cancel, the plot's scale lists with their spins, and the
// plot selection. Typed values outside a range are clamped as the test takes them.
class SymmetryBar final : public QWidget {
public:
    SymmetryBar(CApp& app, QWidget* parent);

    void Refresh();
    NumberEdit* SweepsEachWay() const { return m_sweeps; }
    QComboBox* PlotSelection() const { return m_plot; }
    QComboBox* ScaleList(SymmetryScale scale) const { return m_scales.at(scale); }
    QPushButton* TestButton() const { return m_test; }

private:
    QWidget* SettingsGroup();
    QWidget* RunGroup();
    QWidget* ScalesGroup();
    QComboBox* PlotSelection(QWidget* group);
    NumberEdit* AddSetting(QWidget* group, int row, const QString& title, const QString& unit);

    CApp& m_app;
    NumberEdit* m_sweeps = nullptr;
    NumberEdit* m_maxDc = nullptr;
    NumberEdit* m_level = nullptr;
    NumberEdit* m_coolTime = nullptr;
    QLabel* m_sweepsRange = nullptr;
    QLabel* m_levelRange = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_cancel = nullptr;
    std::map<SymmetryScale, QComboBox*> m_scales;
    std::map<SymmetryScale, SpinButtons*> m_spins;
    QComboBox* m_plot = nullptr;
};

} // namespace kivo
