/*
 * Reads or writes a driver file as the shared driver fields without M(md), followed by the
 * physical group, the date, price and text fields, and a last group of numbers that includes
 * M(md).
 */
#include "DriverFile.h"

#include "ArchiveFields.h"
#include "DriverFields.h"

#include <algorithm>
#include <array>

namespace kivo {

void SerializeDriver(Archive& ar, CDocZ& record) {
    SerializeDriverFields(ar, record.content, MmdPlace::Elsewhere);
    DriverParameters& p = record.content.params;
    DriverDescription& d = record.content.driver;
    RecordConditions& k = record.content.conditions;
    // The physical group as the project stores it, but with the bolt circle in inches first.
    constexpr std::array<std::size_t, 18> kPhysicalOrder = {0, 1,  3,  2,  4,  5,  6,  7,  8,
                                                            9, 10, 11, 12, 13, 14, 15, 16, 17};
    // Indices 2 and 3 are swapped, so the bolt circle is stored inches first; every other entry
    // stays in place.
    for (const std::size_t i : kPhysicalOrder) {
        ar.Double(d.physical[i]);
    }
    ar.String(d.dateOfInformation);
    ar.String(d.retailPrice);
    archive::Strings(ar, d.texts);
    for (double* value : {&p.SPL2V83, &p.Mmd, &p.Le10k, &p.Kr, &p.Ki, &p.Xr, &p.Xi,
                          &d.driverFileValue, &k.p[5], &k.p[6]}) {
        ar.Double(*value);
    }
}

std::string ProposedDriverFileName(const DriverDescription& driver) {
    std::string name = driver.manufacturer + driver.model;
    // Only '/' is replaced: manufacturer "A/B" and model "C" give "A-BC".
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

} // namespace kivo
