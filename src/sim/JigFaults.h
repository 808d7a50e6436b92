#pragma once

namespace kivo::sim {

// Ways a bench misbehaves, built into the simulated jig so that the instrument's checks can be
// tried without hardware. Times are seconds from the start of each stream; a negative time
// means never.
struct JigFaults {
    // What reaches the jig and what its inputs read (the jig model).
    double muteOutputAt = -1.0; // the output lead is pulled: nothing drives the jig from then on
    double swapInputsAt = -1.0; // the input leads are crossed from then on
    double humLevel = 0.0;      // mains hum on both inputs, captured units (peak)
    double humFrequency = 50.0; // with its third harmonic at a third of the level
    double inputGain = 1.0;     // the inputs read this many times too much (clipped at full scale)
    double dcOffset = 0.0;      // the input converters' offset, captured units
    double gainDrift = 0.0;     // channel A's gain drifts by this fraction per second
    bool notAJig = false;       // a USB audio device that is not a jig: its inputs hear nothing

    // How the blocks reach the program (the simulated audio host).
    double dropBlockAt = -1.0;   // the block at this time never reaches the program
    double repeatBlockAt = -1.0; // the block at this time reaches it twice
    double stallAt = -1.0;       // the program is stuck for stallSeconds; those frames are lost
    double stallSeconds = 0.1;
    double lateAt = -1.0; // the callback comes lateSeconds late; the host keeps the frames
    double lateSeconds = 0.3;

    bool operator==(const JigFaults&) const = default;
};

} // namespace kivo::sim
