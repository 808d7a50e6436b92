#pragma once

#include <QColor>
#include <QDockWidget>
#include <QTimer>

#include <map>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QSlider;

namespace kivo {

class CApp;

// The oscilloscope bar: the vertical scale ("V/Div") and time base ("ms/Div") as button groups,
// the trigger's source, "Trigger Level" slider and "Auto" check box, and the meters the meter
// column shows. Buttons and meter boxes invoke the scope's commands; their check marks and
// enabled states come from the commands' update handlers, refreshed while the bar is shown.
// The slider and "Auto" write the scope settings and repaint the view.
class OscilloscopeBar final : public QDockWidget {
public:
    OscilloscopeBar(CApp& app, QWidget* parent);

    // Reads the command states and the trigger settings again.
    void Refresh();

    // The control that invokes the command, or null.
    QAbstractButton* ButtonFor(int command) const;
    QSlider* TriggerLevel() const { return m_level; }
    QCheckBox* AutoTrigger() const { return m_auto; }

    static constexpr int kIdleInterval = 250; // ms, as the main window's command states

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct ScaleButton {
        int command;
        QString text;
        QString tip;
    };
    QGroupBox* ScaleGroup(const QString& title, const std::vector<ScaleButton>& buttons);
    QGroupBox* TriggerGroup();
    QGroupBox* MeterGroup();
    void AddButton(QAbstractButton* button, int command);
    void Invoke(int command);

    CApp& m_app;
    std::map<int, QAbstractButton*> m_buttons;
    QSlider* m_level = nullptr;
    QCheckBox* m_auto = nullptr;
    QTimer m_idle;
    QColor m_styledWindow; // the look the scale buttons were styled for
};

} // namespace kivo
