/*
 * Text names for record kinds and verdicts, such as the verdict column of the records CSV.
 */
#include "UnitRecord.h"

namespace kivo::production {

const char* KindName(RecordKind kind) {
    return kind == RecordKind::StationCheck ? "check" : "unit";
}

const char* VerdictName(bool passed) {
    return passed ? "pass" : "fail";
}

} // namespace kivo::production
