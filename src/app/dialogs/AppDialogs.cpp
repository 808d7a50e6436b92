/*
 * Builds each of the application's own dialogs from the parts of the application object it needs,
 * and binds each dialog's command to a handler that opens it. The handlers capture this, so the
 * command table must not run them after this object is destroyed.
 */
#include "AppDialogs.h"

#include "app/CApp.h"
#include "platform/CommandTable.h"
#include "state/CommandIds.h"

namespace kivo {

AppDialogs::AppDialogs(CApp& app)
    : m_app(app)
    , m_preferences(app.State(), app.View(), app.Ui(), app.Commands())
    , m_dutyCycle(app.State(), app.Ui())
    , m_userInformation(app.State(), app.Ui())
    , m_driverEditor(app.Document(), app.Ui())
    , m_audioDevices(app.State(), app.Hardware(), app.Ui())
    , m_simulatedDevice(app.State(), app.Simulator(), app.Ui()) {}

void AppDialogs::Register(CommandTable& commands) {
    commands.Register(cmd::Preferences, [this] { m_preferences.Open(); });
    commands.Register(cmd::SquareDutyCycle, [this] { m_dutyCycle.Open(); });
    commands.Register(cmd::UserInformation, [this] { m_userInformation.Open(); });
    commands.Register(cmd::DriverEditor, [this] { m_driverEditor.Open(); });
    // The hardware is initialized first, so this step comes before Open copies the hardware
    // state's current input and output devices into the dialog.
    commands.Register(cmd::AudioDeviceSelection, [this] {
        m_app.Hardware().InitializeAudioHardware();
        m_audioDevices.Open();
    });
    commands.Register(cmd::SimulatedDevice, [this] { m_simulatedDevice.Open(); });
}

} // namespace kivo
