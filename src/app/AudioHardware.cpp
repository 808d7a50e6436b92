#include "AudioHardware.h"

#include "AudioTexts.h"
#include "audio/AudioEngine.h"
#include "audio/SimulatedAudioHost.h"
#include "platform/JigVolume.h"
#include "platform/UiHost.h"
#include "state/AppState.h"

#include <string>

namespace kivo {
namespace {

int CapCount(int count) {
    return count > AudioDeviceLists::kCapacity ? 490 : count;
}

} // namespace

void AudioHardware::InitializeAudioHardware() {
    m_engine.TerminateLibrary();
    if (m_engine.InitializeLibrary() != 0) {
        // The search below then finds no real device.
        m_ui.ShowError(text::CouldNotInitializeAudio);
    }
    EnumerateDevices();
    HardwareState& hw = m_state.hardware;
    hw.usingSimulatedJig = false;
    hw.jigConnection.clear();
    if (m_forceSimulation) {
        UseSimulatedJig();
        return;
    }
    if (hw.inputDeviceFound && hw.outputDeviceFound) {
        hw.hardwareReady = true;
        hw.jigConnection = hw.inputDeviceName;
        SetJigOutputVolume();
        return;
    }
    // No stream may open on another device: what plays there could reach a listener's ears
    // or a loudspeaker at the jig's levels.
    hw.hardwareReady = false;
    if (m_ui.ShowMessage(text::HardwareNotFound, MessageButtons::OkOrSimulate, MessageIcon::Warning,
                         DialogAnswer::Ok) == DialogAnswer::Simulate) {
        UseSimulatedJig();
    }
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
    hw.usingSimulatedJig = input == m_simulator.SimulatedInputDevice() &&
                           output == m_simulator.SimulatedOutputDevice();
    hw.jigConnection = hw.usingSimulatedJig ? std::string(kSimulatedJigConnection) : inputName;
    m_forceSimulation = hw.usingSimulatedJig;
    if (hw.usingSimulatedJig) {
        m_ui.SetStatusText(std::string(text::UsingSimulator) + m_simulator.PresetName());
    } else {
        SetJigOutputVolume();
    }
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
    lists = AudioDeviceLists{};
    const AudioHost& host = m_engine.Host();
    lists.deviceCount = CapCount(host.DeviceCount());

    for (int i = 0; i < lists.deviceCount; ++i) {
        const AudioDeviceInfo info = host.DeviceInfo(i);
        const auto slot = static_cast<std::size_t>(i);
        if (info.maxInputChannels > 0) {
            lists.inputDeviceNames[slot] = info.name;
            lists.inputDeviceNameCount = CapCount(lists.inputDeviceNameCount + 1);
        }
        if (info.maxOutputChannels > 0) {
            lists.outputDeviceNames[slot] = info.name;
            lists.outputDeviceNameCount = CapCount(lists.outputDeviceNameCount + 1);
        }
        // First pass: a later match replaces an earlier one.
        if (IsJigCardName(lists.outputDeviceNames[slot])) {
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
        if (!IsJigCardName(info.name)) {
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
    if (m_volume == nullptr || hw.usingSimulatedJig || !hw.outputDeviceFound) {
        return;
    }
    if (const std::optional<std::string> error = m_volume->SetFullScale(hw.outputDeviceName)) {
        m_ui.SetStatusText(std::string(text::VolumeNotSet) + *error);
    }
}

} // namespace kivo
