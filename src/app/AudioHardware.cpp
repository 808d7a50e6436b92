#include "AudioHardware.h"

#include "AudioTexts.h"
#include "app/state/AppState.h"
#include "audio/AudioEngine.h"
#include "audio/SimulatedAudioHost.h"
#include "platform/JigVolume.h"
#include "platform/UiHost.h"

#include <string>

namespace kivo {
namespace {

bool NamesTheJig(const std::string& name) {
    return name.find("USB AUDIO") != std::string::npos ||
           name.find("USB Audio") != std::string::npos;
}

int CapCount(int count) {
    return count > AudioDeviceLists::kCapacity ? 490 : count;
}

} // namespace

void AudioHardware::InitializeAudioHardware() {
    m_engine.TerminateLibrary();
    if (m_engine.InitializeLibrary() != 0) {
        // The search below then finds no real device; the simulated jig stays available.
        m_ui.ShowMessage(text::CouldNotInitializeAudio, MessageButtons::Ok, MessageIcon::Error,
                         DialogAnswer::Ok);
    }
    EnumerateDevices();
    SetJigOutputVolume();
    m_state.usingSimulatedJig = false;
    if (m_forceSimulation) {
        UseSimulatedJig();
        m_ui.SetStatusText(std::string(text::UsingSimulator) + m_simulator.PresetName());
        return;
    }
    if (m_state.inputDeviceFound && m_state.outputDeviceFound) {
        m_state.hardwareReady = true;
        return;
    }
    m_ui.ShowMessage(text::HardwareNotFound, MessageButtons::Ok, MessageIcon::Warning,
                     DialogAnswer::Ok);
    EnumerateDevices();
    SetJigOutputVolume();
    m_state.inputDeviceFound = true;
    m_state.outputDeviceFound = true;
    m_state.hardwareReady = true;
    m_state.inputDevice = m_engine.Host().DefaultInputDevice();
    m_state.outputDevice = m_engine.Host().DefaultOutputDevice();
    if (IsSimulatedDevice(m_state.inputDevice) || IsSimulatedDevice(m_state.outputDevice)) {
        UseSimulatedJig();
        m_ui.SetStatusText(text::NoAudioDeviceUsingSimulator);
    }
}

bool AudioHardware::IsSimulatedDevice(int device) const {
    return device == m_simulator.SimulatedInputDevice() ||
           device == m_simulator.SimulatedOutputDevice();
}

void AudioHardware::UseSimulatedJig() {
    m_state.inputDevice = m_simulator.SimulatedInputDevice();
    m_state.outputDevice = m_simulator.SimulatedOutputDevice();
    m_state.inputDeviceName = SimulatedAudioHost::kInputName;
    m_state.outputDeviceName = SimulatedAudioHost::kOutputName;
    m_state.inputDeviceFound = true;
    m_state.outputDeviceFound = true;
    m_state.hardwareReady = true;
    m_state.usingSimulatedJig = true;
}

void AudioHardware::EnumerateDevices() {
    AudioDeviceLists& lists = m_state.devices;
    m_state.inputDeviceFound = false;
    m_state.outputDeviceFound = false;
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
        if (NamesTheJig(lists.outputDeviceNames[slot])) {
            if (info.maxInputChannels > 0) {
                m_state.inputDeviceFound = true;
                m_state.inputDevice = i;
            }
            if (info.maxOutputChannels > 0) {
                m_state.outputDeviceFound = true;
                m_state.outputDevice = i;
            }
        }
    }

    // The second pass decides: the first match of each direction wins.
    m_state.inputDeviceFound = false;
    m_state.outputDeviceFound = false;
    for (int i = 0; i < lists.deviceCount; ++i) {
        const AudioDeviceInfo info = host.DeviceInfo(i);
        if (!NamesTheJig(info.name)) {
            continue;
        }
        if (info.maxInputChannels > 0 && !m_state.inputDeviceFound) {
            m_state.inputDeviceFound = true;
            m_state.inputDevice = i;
            m_state.inputDeviceName = info.name;
        }
        if (info.maxOutputChannels > 0 && !m_state.outputDeviceFound) {
            m_state.outputDeviceFound = true;
            m_state.outputDevice = i;
            m_state.outputDeviceName = info.name;
        }
    }
}

void AudioHardware::SetJigOutputVolume() {
    SetJigOutputVolumeToFull();
}

} // namespace kivo
