#pragma once

#include "display/report/ReportPageInput.h"

namespace kivo {

// A record with every printed value set, none of them on a rounding boundary.
inline ReportRecord FullRecord(int slot = 0) {
    ReportRecord record;
    record.slot = slot;
    record.manufacturer = "Acme";
    record.model = "W8-1234";
    record.notes = "First note line\r\nSecond note line\r\n";
    ReportParameters& p = record.parameters;
    p.Fs = 31.2367;
    p.Re = 5.6123;
    p.Zmax = 48.234;
    p.Qts = 0.41234;
    p.Qes = 0.45612;
    p.Qms = 4.2134;
    p.Vas = 52.341;
    p.VasCubicFeet = 1.8484;
    p.SPL = 88.123;
    p.SPL2V83 = 89.612;
    p.nominalDiameter = 203.0;
    p.pistonDiameter = 165.1;
    p.Cms = 0.00123456;
    p.Le1k = 0.61234;
    p.Le10k = 0.30123;
    p.BL = 7.1234;
    p.n0 = 0.41234;
    p.Mms = 21.3467;
    return record;
}

} // namespace kivo
