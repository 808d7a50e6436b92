#pragma once

#include "platform/Archive.h"

namespace kivo {

struct RecordContent;

// Where a layout keeps M(md): the project record beside M(ms), the driver file in its last
// group (which that file's own serialiser writes).
enum class MmdPlace { WithMasses, Elsewhere };

// The driver's description and numbers from the flag H to the voice-coil texts, in the order
// both the driver file and the project record store them.
void SerializeDriverFields(Archive& ar, RecordContent& content, MmdPlace mmd);

} // namespace kivo
