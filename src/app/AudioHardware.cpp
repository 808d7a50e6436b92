/*
 * Chooses the audio devices the instrument uses and records that choice in the shared hardware
 * state. InitializeAudioHardware restarts the audio library and lists the devices with
 * EnumerateDevices. It then tries these steps in order: forced simulation, a device remembered in
 * confirmedJigs or chosenDevices, an asynchronous probe of a jig-named pair whose answer arrives
 * in OnProbed, and last a not-found message that offers the simulator. SelectDevices records a
 * choice the user makes. Each path that settles on a real device ends in SetJigOutputVolume, which
 * changes the mixer only for a device whose key is in confirmedJigs.
 */
#include "AudioHardware.h"

#include "AudioTexts.h"
#include "audio/AudioEngine.h"
#include "audio/SimulatedAudioHost.h"
#include "platform/AudioDeviceIdentity.h"
#include "platform/JigVolume.h"
#include "platform/UiHost.h"
#include "state/AppState.h"
#include "state/AppTexts.h"

#include <algorithm>
#include <string>

namespace kivo {
namespace {

int CapCount(int count) {
    return count > AudioDeviceLists::kCapacity ? 490 : count;
}

// Clamps any index into the name arrays, so -1 reads slot 0 and kCapacity + 5 reads slot kCapacity
// - 1, never past the end.
std::size_t Slot(int device) {
    return static_cast<std::size_t>(std::clamp(device, 0, AudioDeviceLists::kCapacity - 1));
}

// The remembered devices are kept as one line of keys separated by "; ".
constexpr std::string_view kListSeparator = "; ";

// Example: list "a; b" and key "b". The first entry [0,1) is "a", so start moves to 3. find then
// returns npos, end is clamped to 4, and "b" matches. An empty key never matches, so a device with
// no key is never taken as remembered.
bool ListHolds(const std::string& list, const std::string& key) {
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(kListSeparator, start), list.size());
        if (list.compare(start, end - start, key) == 0 && !key.empty()) {
            return true;
        }
        start = end + kListSeparator.size();
    }
    return false;
}

// A key already present is not appended again, so repeated confirmations do not grow the line; the
// first key goes in without a separator.
void AddToList(std::string& list, const std::string& key) {
    if (!ListHolds(list, key)) {
        list += (list.empty() ? "" : std::string(kListSeparator)) + key;
    }
}

} // namespace

void AudioHardware::InitializeAudioHardware() {
    // Terminating first means a repeated call starts the library afresh.
    m_engine.TerminateLibrary();
    if (m_engine.InitializeLibrary() != 0) {
        // The search below then finds no real device.
        m_ui.ShowError(text::CouldNotInitializeAudio);
    }
    // Enumeration must come first: it fills the name lists and sets the found flags and indices
    // that the steps below read.
    EnumerateDevices();
    HardwareState& hw = m_state.hardware;
    hw.usingSimulatedJig = false;
    hw.jigConnection.clear();
    // No stream may open on another device until the jig is known: what plays there could
    // reach a listener's ears or a loudspeaker at the jig's levels.
    hw.hardwareReady = false;
    // Forced simulation skips both the remembered devices and the probe.
    if (m_forceSimulation) {
        UseSimulatedJig();
        return;
    }
    if (UseRememberedDevice()) {
        return;
    }
    // The probe answers later, so this returns with hardwareReady still false; OnProbed receives
    // the indices captured here, not whatever the state holds by then.
    if (hw.inputDeviceFound && hw.outputDeviceFound) {
        // Named like the codec: it has to answer as a jig before it is used.
        const int input = hw.inputDevice;
        const int output = hw.outputDevice;
        const std::string name = hw.inputDeviceName;
        m_probe.Start(input, output, name, [this, input, output](const std::string& refusal) {
            OnProbed(input, output, refusal);
        });
        return;
    }
    ReportNotFound();
}

void AudioHardware::ReportNotFound() {
    // Answering Ok leaves hardwareReady false; only Simulate switches to the simulator.
    if (m_ui.ShowMessage(text::HardwareNotFound, MessageButtons::OkOrSimulate, MessageIcon::Warning,
                         DialogAnswer::Ok) == DialogAnswer::Simulate) {
        UseSimulatedJig();
    }
}

void AudioHardware::OnProbed(int input, int output, const std::string& refusal) {
    const HardwareState& hw = m_state.hardware;
    // A refusal leaves hardwareReady false, as InitializeAudioHardware set it, so no stream opens
    // on these devices.
    if (!refusal.empty()) {
        m_ui.SetStatusText(text::Ready);
        m_ui.ShowMessage(refusal, MessageButtons::Ok, MessageIcon::Warning, DialogAnswer::Ok);
        if (m_refused) {
            m_refused(); // the devices are offered for the user to choose
        }
        return;
    }
    const AudioDeviceIdentity identity = Identify(hw.devices.inputDeviceNames[Slot(input)]);
    // The key is added before UseDevices so that SetJigOutputVolume inside it finds the jig
    // confirmed and sets its mixer on this first use.
    AddToList(m_state.hardware.confirmedJigs, identity.key);
    UseDevices(input, output, identity);
    m_ui.SetStatusText(text::Ready);
}

bool AudioHardware::UseRememberedDevice() {
    const HardwareState& hw = m_state.hardware;
    // A jig the probe confirmed comes first, then a device the user chose.
    for (const std::string* list : {&hw.confirmedJigs, &hw.chosenDevices}) {
        // One index serves as both input and output, so only a device that has both names
        // qualifies.
        for (int i = 0; i < hw.devices.deviceCount; ++i) {
            const std::string& inputName = hw.devices.inputDeviceNames[Slot(i)];
            if (inputName.empty() || hw.devices.outputDeviceNames[Slot(i)].empty()) {
                continue;
            }
            const AudioDeviceIdentity identity = Identify(inputName);
            if (ListHolds(*list, identity.key)) {
                UseDevices(i, i, identity);
                return true;
            }
        }
    }
    return false;
}

// Shared end of the remembered and probed paths; usingSimulatedJig stays as
// InitializeAudioHardware cleared it.
void AudioHardware::UseDevices(int input, int output, const AudioDeviceIdentity& identity) {
    HardwareState& hw = m_state.hardware;
    hw.inputDevice = input;
    hw.outputDevice = output;
    hw.inputDeviceName = hw.devices.inputDeviceNames[Slot(input)];
    hw.outputDeviceName = hw.devices.outputDeviceNames[Slot(output)];
    hw.inputDeviceFound = true;
    hw.outputDeviceFound = true;
    hw.hardwareReady = true;
    hw.jigConnection = identity.connection;
    SetJigOutputVolume();
}

AudioDeviceIdentity AudioHardware::Identify(const std::string& deviceName) const {
    return IdentifyAudioDevice(deviceName, m_procAsound);
}

void AudioHardware::SelectDevices(int input, const std::string& inputName, int output,
                                  const std::string& outputName) {
    HardwareState& hw = m_state.hardware;
    hw.inputDevice = input;
    hw.inputDeviceName = inputName;
    hw.outputDevice = output;
    hw.outputDeviceName = outputName;
    hw.inputDeviceFound = true;
    hw.outputDeviceFound = true;
    hw.hardwareReady = true;
    // The choice counts as the simulator only when both indices are the simulator's.
    // m_forceSimulation follows that, so the next InitializeAudioHardware keeps or leaves the
    // simulator to match.
    hw.usingSimulatedJig = input == m_simulator.SimulatedInputDevice() &&
                           output == m_simulator.SimulatedOutputDevice();
    m_forceSimulation = hw.usingSimulatedJig;
    if (hw.usingSimulatedJig) {
        hw.jigConnection = kSimulatedJigConnection;
        m_ui.SetStatusText(std::string(text::UsingSimulator) + m_simulator.PresetName());
        return;
    }
    // The user's choice is used from now on, and found again at the next start.
    const AudioDeviceIdentity identity = Identify(inputName);
    hw.jigConnection = identity.connection;
    // A confirmed jig is not also put on the chosen list; it keeps its place in the list that is
    // searched first.
    if (!ListHolds(hw.confirmedJigs, identity.key)) {
        AddToList(hw.chosenDevices, identity.key);
    }
    SetJigOutputVolume();
}

void AudioHardware::UseSimulatedJig() {
    HardwareState& hw = m_state.hardware;
    hw.inputDevice = m_simulator.SimulatedInputDevice();
    hw.outputDevice = m_simulator.SimulatedOutputDevice();
    hw.inputDeviceName = SimulatedAudioHost::kInputName;
    hw.outputDeviceName = SimulatedAudioHost::kOutputName;
    hw.inputDeviceFound = true;
    hw.outputDeviceFound = true;
    hw.hardwareReady = true;
    hw.usingSimulatedJig = true;
    hw.jigConnection = kSimulatedJigConnection;
    m_forceSimulation = true;
    m_ui.SetStatusText(std::string(text::UsingSimulator) + m_simulator.PresetName());
}

void AudioHardware::EnumerateDevices() {
    HardwareState& hw = m_state.hardware;
    AudioDeviceLists& lists = hw.devices;
    hw.inputDeviceFound = false;
    hw.outputDeviceFound = false;
    // Resetting the lists drops names left from an earlier enumeration at indices that may no
    // longer exist.
    lists = AudioDeviceLists{};
    const AudioHost& host = m_engine.Host();
    lists.deviceCount = CapCount(host.DeviceCount());

    for (int i = 0; i < lists.deviceCount; ++i) {
        const AudioDeviceInfo info = host.DeviceInfo(i);
        const auto slot = static_cast<std::size_t>(i);
        // Names are stored at the device's own index, so the input and output arrays stay parallel
        // and a slot is empty for a missing direction.
        if (info.maxInputChannels > 0) {
            lists.inputDeviceNames[slot] = info.name;
            lists.inputDeviceNameCount = CapCount(lists.inputDeviceNameCount + 1);
        }
        if (info.maxOutputChannels > 0) {
            lists.outputDeviceNames[slot] = info.name;
            lists.outputDeviceNameCount = CapCount(lists.outputDeviceNameCount + 1);
        }
        // First pass: a later match replaces an earlier one.
        if (IsJigProductName(lists.outputDeviceNames[slot])) {
            if (info.maxInputChannels > 0) {
                hw.inputDeviceFound = true;
                hw.inputDevice = i;
            }
            if (info.maxOutputChannels > 0) {
                hw.outputDeviceFound = true;
                hw.outputDevice = i;
            }
        }
    }

    // The second pass decides: the first match of each direction wins.
    hw.inputDeviceFound = false;
    hw.outputDeviceFound = false;
    for (int i = 0; i < lists.deviceCount; ++i) {
        const AudioDeviceInfo info = host.DeviceInfo(i);
        if (!IsJigProductName(info.name)) {
            continue;
        }
        if (info.maxInputChannels > 0 && !hw.inputDeviceFound) {
            hw.inputDeviceFound = true;
            hw.inputDevice = i;
            hw.inputDeviceName = info.name;
        }
        if (info.maxOutputChannels > 0 && !hw.outputDeviceFound) {
            hw.outputDeviceFound = true;
            hw.outputDevice = i;
            hw.outputDeviceName = info.name;
        }
    }
}

void AudioHardware::SetJigOutputVolume() {
    const HardwareState& hw = m_state.hardware;
    // Only the mixer of a jig that answered as one: never a headset's or a dock's.
    if (m_volume == nullptr || hw.usingSimulatedJig || !hw.outputDeviceFound ||
        !ListHolds(hw.confirmedJigs, Identify(hw.inputDeviceName).key)) {
        return;
    }
    // A failure is only shown in the status text; the devices stay in use.
    if (const std::optional<std::string> error = m_volume->SetFullScale(hw.outputDeviceName)) {
        m_ui.SetStatusText(std::string(text::VolumeNotSet) + *error);
    }
}

} // namespace kivo
