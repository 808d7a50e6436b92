#pragma once

#include "platform/Archive.h"
#include "state/TestLeadCorrection.h"

namespace kivo {

// "TestLeads.cal": an int32 format version, the four test-lead spectra interleaved per bin
// (magnitude, phase, resistance, reactance) for 131072 bins, and from version 3 on the input
// polarity (+1 or -1) as an int32. Writes version 3; reads every version, keeping the polarity
// of files older than 3. Loading writes into leads as it reads.
void SerializeTestLeads(Archive& archive, TestLeadCorrection& leads, int& polarity);

} // namespace kivo
