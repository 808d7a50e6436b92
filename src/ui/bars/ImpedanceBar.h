#pragma once

#include <QWidget>

#include <map>
#include <vector>

class QPushButton;

namespace kivo {

class CApp;
class LimitList;
class NumberEdit;

// "- Impedance -", the Z_Lin or the Z_Log bar: the plot's ohm and frequency limits from their
// lists, the measurement buttons and the impedance sweep's level.
class ImpedanceBar final : public QWidget {
public:
    ImpedanceBar(CApp& app, bool logarithmic, QWidget* parent);

    void Refresh();

private:
    CApp& m_app;
    std::vector<LimitList*> m_limits;
    std::map<int, QPushButton*> m_commands;
    NumberEdit* m_sweepLevel = nullptr;
};

} // namespace kivo
