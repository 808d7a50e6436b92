#pragma once

#include "DeviceModel.h"
#include "JigModel.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kivo::sim {

class PresetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A simulated bench: the device on the test leads and the jig it hangs on.
struct Preset {
    std::string name;
    std::unique_ptr<DeviceModel> device;
    JigOptions jig;
    // When set, the simulated device is listed under this name among the audio devices and has
    // to be found and confirmed as a jig would; otherwise it is the "Simulated Jig".
    std::string listedAs;
};

// Reads a preset of the form
//
//   { "name": "6.5-inch woofer",
//     "device": { "type": "driver", "Re": 5.6, "Fs": 45.4, "Qms": 4.1, "Qes": 0.43,
//                 "Le": 0.62, "Mms": 14.2, "pistonDiameter": 130 },
//     "jig": { "noise": 1e-6, "gainMismatch": 0.0, "leadResistance": 0.0 } }
//
// Device types and their fields (units in brackets):
//   driver     Re [ohm], Fs [Hz], Qms, Qes, and either Le [mH] or all of Kr, Xr, Ki, Xi;
//              optional Mms [g], Sd [m^2] or pistonDiameter [mm], BL and Kms (lists of
//              relative polynomial coefficients in x [mm]), thermalResistance [degC/W],
//              thermalTimeConstant [s], frictionFsShift, frictionQmsFactor,
//              frictionReferenceVolts [V rms], boxVolume [l] (a closed box behind the cone),
//              addedMass [g]
//   resistor   R [ohm]
//   inductor   L [mH], R [ohm]
//   capacitor  C [uF], ESR [ohm]
//   open, short
// Jig fields: noise [captured units rms], gainMismatch, leadResistance [ohm], senseResistance
// [ohm], latencyFrames, seed, outputVoltsPerUnit [V per unit of full scale], inputFullScale
// [captured units where the inputs clip], invertingOutput
// (true for the jig's DC-coupled inverting amplifier, which the large-signal tests need),
// disconnected (an unplugged jig), and faults, an object of the JigFaults fields by their names
// (muteOutputAt, swapInputsAt, hum [captured units], humFrequency [Hz], inputGain, dcOffset,
// gainDrift [per second], notAJig, dropBlockAt, repeatBlockAt, stallAt, stallSeconds, lateAt,
// lateSeconds; times in seconds from the start of each stream).
// listedAs (top level): the device name the simulated jig is listed under, to be found and
// confirmed as a real one is (a jig's codec name, or another USB device's).
// Unknown fields are errors, so that a misspelt name is not ignored.
// Throws PresetError with a message that names the file and the problem.
Preset LoadPreset(const std::filesystem::path& path);
// The text of a preset file (at most 1 MB); throws PresetError naming the file.
std::string ReadPresetText(const std::filesystem::path& path);
Preset ParsePreset(std::string_view json, const std::string& origin);

// The bench used when no preset is given: an 8.2-ohm resistor on an ideal jig.
Preset DefaultPreset();

} // namespace kivo::sim
