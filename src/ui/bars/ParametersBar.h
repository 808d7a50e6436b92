#pragma once

#include "app/bars/ParameterEntries.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QRadioButton;

namespace kivo {

class CApp;
class CDocZ;
class NumberEdit;
class UnitLabel;

// "- Driver Parameters -": the piston diameter, the V(as) method with its input, the parameters
// of the record shown (the memory on top of the plot, or the Workbench) in display digits, the
// model fit's values, and the test-lead resistance. A refused entry says why and keeps the value
// it had; a double-click on a unit switches it.
class ParametersBar final : public QWidget {
public:
    // What the bar holds: everything (the impedance modes), or the heading, the piston diameter
    // and the parameters only (the top of the Symmetry Parameters bar).
    enum class Content { Full, DiameterAndParameters };

    // shownSlot gives the record the plot shows on top: 0 for the Workbench.
    ParametersBar(CApp& app, std::function<int()> shownSlot, QWidget* parent,
                  Content content = Content::Full);

    void Refresh();
    // The text a parameter shows, by its label ("V(as)"), with its unit.
    QString ValueText(const QString& label) const;
    NumberEdit* Entry(ParameterEntry entry) const;
    UnitLabel* Unit(ParameterUnit unit) const;

private:
    struct Shown {
        QString label;
        QLabel* value = nullptr;
        QLabel* unit = nullptr;
    };

    QWidget* DiameterRow();
    QWidget* VasMethodGroup();
    QWidget* MeasuredGroup(const QString& title);
    QWidget* LeadsGroup();
    NumberEdit* AddEntry(ParameterEntry entry);
    UnitLabel* AddUnit(ParameterUnit unit, QWidget* parent);
    void Enter(ParameterEntry entry, double value);
    void Switch(ParameterUnit unit);
    const CDocZ& ShownRecord() const;

    CApp& m_app;
    std::function<int()> m_shownSlot;
    std::map<ParameterEntry, NumberEdit*> m_entries;
    std::map<ParameterEntry, QLabel*> m_entryUnits;
    std::map<ParameterUnit, UnitLabel*> m_units;
    std::vector<QRadioButton*> m_methods; // methods 1 to 4
    std::vector<Shown> m_shown;
    QLabel* m_sd = nullptr;
    QLabel* m_fit = nullptr;
};

} // namespace kivo
