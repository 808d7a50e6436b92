#pragma once

#include "CDocZ.h"
#include "platform/Archive.h"

#include <string>

namespace kivo {

// A driver file (".dvr"): the driver description and parameters of one record in the framework
// archive's encoding, without header or version, as speaker-design programs exchange them.
// Loading writes straight into the record, so what was read before an error stays.
void SerializeDriver(Archive& archive, CDocZ& record);

// The name the save dialog proposes: manufacturer and model run together ("Acme" and "W8" give
// "AcmeW8"). A path separator in either text would make the name point elsewhere; it becomes "-".
std::string ProposedDriverFileName(const DriverDescription& driver);

} // namespace kivo
