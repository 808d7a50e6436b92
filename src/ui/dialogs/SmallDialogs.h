#pragma once

#include "BoundDialog.h"

namespace kivo {

class CAudioDeviceSelection;
class CDutyCycle;
class CUserInfoDlg;
class SimulatedDeviceDialog;

// "Square Wave Duty Cycle": one edit in percent with its note.
class DutyCycleWindow final : public BoundDialog {
public:
    DutyCycleWindow(CDutyCycle& model, QWidget* parent);
};

// "User Information": the six lines of the report's title block.
class UserInformationWindow final : public BoundDialog {
public:
    UserInformationWindow(CUserInfoDlg& model, QWidget* parent);
};

// "Audio Device Selection": the input and output device lists.
class AudioDeviceWindow final : public BoundDialog {
public:
    AudioDeviceWindow(CAudioDeviceSelection& model, QWidget* parent);
};

// "Simulated Device": the presets by name, or another preset file.
class SimulatedDeviceWindow final : public BoundDialog {
public:
    SimulatedDeviceWindow(SimulatedDeviceDialog& model, QWidget* parent);
};

} // namespace kivo
