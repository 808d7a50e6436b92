#pragma once

#include "AudioDeviceDialog.h"
#include "DriverEditorDialog.h"
#include "DutyCycleDialog.h"
#include "PreferencesDialog.h"
#include "SimulatedDeviceDialog.h"
#include "UserInformationDialog.h"

namespace kivo {

class CApp;
class CommandTable;

// The application's own dialogs and their commands: Preferences (33155), the square wave's duty
// cycle (33174), the user information (1354), the driver editor (33204), the audio device
// selection after the search for the jig (33429) and the simulated jig's device (34004).
class AppDialogs {
public:
    explicit AppDialogs(CApp& app);

    void Register(CommandTable& commands);

    CAudioDeviceSelection& AudioDevices() { return m_audioDevices; }

private:
    CApp& m_app;
    CLA_Preferences m_preferences;
    CDutyCycle m_dutyCycle;
    CUserInfoDlg m_userInformation;
    CDbEdSht m_driverEditor;
    CAudioDeviceSelection m_audioDevices;
    SimulatedDeviceDialog m_simulatedDevice;
};

} // namespace kivo
