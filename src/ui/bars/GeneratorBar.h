#pragma once

#include <QWidget>

#include <map>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace kivo {

class CApp;
class NumberEdit;

// "- Generator -": on and off with the playing indicator, the frequency and level with their
// spins, the waveform buttons, the impedance sweep's level and the DC offset.
class GeneratorBar final : public QWidget {
public:
    GeneratorBar(CApp& app, QWidget* parent);

    void Refresh();

private:
    QWidget* FrequencyGroup();
    QWidget* LevelGroup();
    QWidget* WaveGroup();
    QWidget* SweepLevelGroup();
    QWidget* DcOffsetGroup();
    void Invoke(int command);

    CApp& m_app;
    QPushButton* m_onOff = nullptr;
    QLabel* m_led = nullptr;
    NumberEdit* m_frequency = nullptr;
    NumberEdit* m_level = nullptr;
    NumberEdit* m_sweepLevel = nullptr;
    NumberEdit* m_dcOffset = nullptr;
    std::map<int, QToolButton*> m_waves;
};

} // namespace kivo
