#pragma once

#include <array>
#include <string>

namespace kivo {

// The audio library's devices as the last enumeration found them; the device selection
// dialog lists them. Indexed by device number; an empty name is a device without that direction.
struct AudioDeviceLists {
    static constexpr int kCapacity = 500;
    int deviceCount = 0;
    std::array<std::string, kCapacity> inputDeviceNames;
    std::array<std::string, kCapacity> outputDeviceNames;
    int inputDeviceNameCount = 0;
    int outputDeviceNameCount = 0;
};

// The jig and the devices chosen for it. Owned by the device search; UI thread only.
struct HardwareState {
    int hardwareRevision = 4;
    int jigVariant = 310;
    int inputDevice = 55;
    int outputDevice = 55;
    bool inputDeviceFound = false;
    bool outputDeviceFound = false;
    // Both devices of a jig are known: the generator and the measurements may play.
    bool hardwareReady = false;
    std::string inputDeviceName = "Line (USB AUDIO  CODEC)";
    std::string outputDeviceName = "Speakers (USB AUDIO  CODEC)";
    AudioDeviceLists devices;
    bool usingSimulatedJig = false;
    // The jig in use and its connection (a jig plugged in again is a new connection); empty
    // while none is.
    std::string jigConnection;
    // Devices known again at the next start, by their identity keys separated by "; ": jigs
    // that answered the probe, and devices the user chose.
    std::string confirmedJigs;
    std::string chosenDevices;
};

} // namespace kivo
