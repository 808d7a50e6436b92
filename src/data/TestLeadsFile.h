#pragma once

#include "platform/Archive.h"
#include "state/TestLeadCorrection.h"

namespace kivo {

// "TestLeads.cal": an int32 format version, the four test-lead spectra interleaved per bin
// (magnitude, phase, resistance, reactance) for 131072 bins, and from version 3 on the input
// polarity (+1 or -1) as an int32. Writes version 3; reads every version, keeping the polarity
// of files older than 3. Loading writes into leads as it reads.
void SerializeTestLeads(Archive& archive, TestLeadCorrection& leads, int& polarity);

// What the spectra of real test leads can hold, in ohms and radians. The test-leads calibration
// refuses leads above 2.5 ohms; their inductance adds a little reactance at the top of the band
// (a few microhenries make a fraction of an ohm at 20 kHz). A short reads a little below zero
// ohms where noise dominates and while the jig's two channels are not yet nulled against each
// other: about -0.05 ohm from a 5 % gain mismatch, so the resistance has a margin below zero.
struct TestLeadLimits {
    static constexpr double kMostOhms = 10.0;
    static constexpr double kLeastResistance = -0.5;
};

// Reads "TestLeads.cal" from source into leads and polarity, but only a whole file whose every
// value real test leads can have (finite and within TestLeadLimits); otherwise throws
// ArchiveException saying what is wrong, with the limits, and leaves leads and polarity as they
// were.
void LoadTestLeads(ByteSource& source, TestLeadCorrection& leads, int& polarity);

} // namespace kivo
