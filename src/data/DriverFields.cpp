/*
 * Reads or writes the driver fields of one record through a single sequence of archive calls, so
 * loading and saving share one order. The pointer lists are the stored layout, with some of the
 * record's carried P values placed between the driver numbers.
 */
#include "DriverFields.h"

#include "ArchiveFields.h"
#include "CDocZ.h"

namespace kivo {

void SerializeDriverFields(Archive& ar, RecordContent& content, MmdPlace mmd) {
    DriverParameters& p = content.params;
    DriverDescription& d = content.driver;
    RecordConditions& k = content.conditions;
    archive::Int(ar, d.flagH);
    ar.String(d.manufacturer);
    ar.String(d.model);
    // Each value is passed by pointer so the archive can either write it or overwrite it in place
    // on a load.
    for (double* value :
         {&p.nominalDiameter, &p.nominalDiameterInches, &d.nominalImpedance, &d.nominalPower}) {
        ar.Double(*value);
    }
    archive::Strings(ar, d.general);
    for (double* value : {&p.Fs,   &d.Fsb,  &p.Qts,   &p.Qes,  &p.Qms,  &p.Vas, &p.VasCubicFeet,
                          &p.Cms,  &p.Rms,  &p.Re,    &p.Zmax, &d.Zmin, &d.Pt,  &d.Rt,
                          &d.Xmax, &k.p[1], &d.Xpeak, &p.Sd,   &k.p[2], &d.Vd,  &p.n0,
                          &p.SPL,  &p.Le1k, &d.B,     &d.L,    &p.BL,   &p.Mms, &p.MmsKg}) {
        ar.Double(*value);
    }
    if (mmd == MmdPlace::WithMasses) {
        // Only the project layout stores M(md) here; the driver file stores it later.
        ar.Double(p.Mmd);
    }
    for (double* value :
         {&d.voiceCoilDiameter, &d.voiceCoilDiameterInches, &d.Dcd, &k.p[3], &d.Dmg, &k.p[4]}) {
        ar.Double(*value);
    }
    archive::Strings(ar, d.voiceCoil);
}

} // namespace kivo
