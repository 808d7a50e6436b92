#include "ProjectSerializer.h"

#include "ArchiveFields.h"
#include "state/AppState.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace kivo {
namespace {

using archive::Dropped;
using archive::Int;
using archive::Ints;
using archive::Strings;

void DroppedDouble(Archive& ar, double current) {
    ar.Double(current);
}

void AtomicInt(Archive& ar, std::atomic<int>& value) {
    int raw = value.load();
    Int(ar, raw);
    value = raw;
}

// The impedance FFT length a record carries; only powers of two from 1024 to 131072 reach the
// application, larger ones are limited to 131072 and others leave the setting as it was.
void ApplyFftLength(int stored, int& setting) {
    const int limited = std::min(stored, CDocZ::kMaxPointCount);
    if (limited >= 1024 && std::has_single_bit(static_cast<unsigned>(limited))) {
        setting = limited;
    }
}

} // namespace

InvalidProjectFile::InvalidProjectFile()
    : ArchiveException("This is not a valid KIVO LA file!") {}

bool HasProjectExtension(const std::string& path) {
    if (path.size() < 3) {
        return false;
    }
    const std::string tail = path.substr(path.size() - 3);
    return tail == "laz" || tail == "LAZ";
}

ProjectSerializer::ProjectSerializer(CAppDoc& document, AppState& state, ProjectTrace& trace)
    : m_document(document)
    , m_state(state)
    , m_trace(trace) {}

void ProjectSerializer::Serialize(Archive& ar, const ProjectLoadHooks& hooks) {
    m_arraysRead.fill(false);
    m_emptyUnreadBins = hooks.emptyUnreadBins && ar.IsLoading();
    try {
        SerializeSections(ar, hooks);
    } catch (const ArchiveException&) {
        if (m_emptyUnreadBins) {
            // A record the file ended in, and those after it, must not show the curves of the
            // project that was open before.
            for (int slot = 0; slot < CAppDoc::kRecordCount; ++slot) {
                if (!m_arraysRead[static_cast<std::size_t>(slot)]) {
                    m_document.Record(slot).FillArrays(0, 0);
                }
            }
        }
        throw;
    }
}

void ProjectSerializer::SerializeSections(Archive& ar, const ProjectLoadHooks& hooks) {
    m_section = ProjectSection::ImpedanceRecords;
    for (int slot = CAppDoc::kWorkbench; slot <= CAppDoc::kMemoryCount; ++slot) {
        SerializeRecord(ar, m_document.Record(slot));
        m_arraysRead[static_cast<std::size_t>(slot)] = true;
    }
    m_document.Workbench().used = true;
    m_document.Workbench().visible = true;

    m_section = ProjectSection::ApplicationState;
    if (ar.IsStoring()) {
        m_state.display.generatorBarShown = true;
        m_state.display.scopeBarShown = true;
        m_state.carryOver.micCalibrationLoaded = false;
        m_state.carryOver.houseCurveLoaded = false;
    }
    SerializeApplicationState(ar);
    if (ar.IsLoading()) {
        m_state.flags.mode = AnalyzerMode::ImpedanceLegacy;
        m_state.display.generatorBarShown = true;
        m_state.display.scopeBarShown = true;
        m_state.carryOver.micCalibrationLoaded = false;
        m_state.carryOver.houseCurveLoaded = false;
        CDocZ& workbench = m_document.Workbench();
        workbench.binWidth =
            static_cast<double>(workbench.content.sampleRate) / workbench.pointCount;
        if (hooks.applicationStateRead) {
            hooks.applicationStateRead();
        }
    }

    m_section = ProjectSection::AuxiliaryRecords;
    for (const int slot :
         {CAppDoc::kVasReference, CAppDoc::kVasSecondSweep, CAppDoc::kSymmetryReference}) {
        SerializeRecord(ar, m_document.Record(slot));
        m_arraysRead[static_cast<std::size_t>(slot)] = true;
    }

    m_section = ProjectSection::Snapshots;
    for (int i = 0; i < CAppDoc::kSnapshotCount; ++i) {
        SerializeSnapshot(ar, m_document.Snapshot(i));
    }

    m_section = ProjectSection::TestBlock;
    SerializeTestBlock(ar);

    m_section = ProjectSection::PlotSettings;
    for (int plot = 0; plot < CAppDoc::kPlotSettingCount; ++plot) {
        SymmetryPlotSetting& s = m_document.PlotSetting(plot);
        SerializePlotSetting(ar, s);
        if (ar.IsLoading() && s.autoScale && hooks.automaticScaleRead) {
            hooks.automaticScaleRead(plot);
        }
    }
}

void ProjectSerializer::SerializePlotSetting(Archive& ar, SymmetryPlotSetting& s) {
    Strings(ar, s.texts);
    Int(ar, s.int1);
    ar.Doubles(s.limits1.data(), s.limits1.size());
    ar.Flag(s.autoScale);
    Ints(ar, s.ints2);
    ar.Doubles(s.limits2.data(), s.limits2.size());
    Ints(ar, s.ints3);
    ar.Doubles(s.values.data(), s.values.size());
    Ints(ar, s.positions);
}

namespace {

// Storing reads an empty array's fill page without giving it memory.
void SerializeBins(Archive& ar, BinArray& bins, std::size_t count) {
    if (ar.IsStoring()) {
        ar.WriteDoubles(std::as_const(bins).data(), count);
    } else {
        ar.Doubles(bins.data(), count);
    }
}

} // namespace

void ProjectSerializer::SerializeRecord(Archive& ar, CDocZ& r) {
    double version = CDocZ::kCurrentVersion;
    ar.Double(version);
    if (ar.IsLoading()) {
        r.version = version >= 1.0 && version <= 2.0 ? version : CDocZ::kCurrentVersion;
    }
    ar.Flag(r.used);
    ar.Flag(r.visible);
    if (!r.used) {
        if (m_emptyUnreadBins) {
            r.FillArrays(0, 0);
        }
        return;
    }
    int fftLength = m_state.stream.impedanceFftLength;
    Int(ar, fftLength);
    if (ar.IsLoading()) {
        ApplyFftLength(fftLength, m_state.stream.impedanceFftLength);
    }
    ar.Double(r.plotIndexOffset);
    ar.Double(r.plotIndexSlope);
    ar.Double(r.binWidth);

    RecordContent& c = r.content;
    RecordConditions& k = c.conditions;
    DriverParameters& p = c.params;
    DriverDescription& d = c.driver;
    ar.String(c.acquisitionTime);
    ar.String(c.text2);
    Int(ar, k.a);
    ar.Double(k.b1);
    ar.Double(k.b2);
    ar.Raw8(k.raw);
    ar.Double(k.c1);
    ar.Double(k.c2);
    Int(ar, c.sampleRate);
    Ints(ar, k.d);
    ar.Double(c.specifiedMmd);
    ar.Double(k.e2);
    // E3 is the application's maximum cool time, which the record only carries.
    ar.Double(m_state.largeSignal.maxCoolTime);
    ar.Double(k.e4);
    ar.Double(k.e5);
    Strings(ar, k.shortTexts);

    const auto points =
        static_cast<std::size_t>(std::clamp(r.pointCount, 0, CDocZ::kMaxPointCount));
    SerializeBins(ar, r.magnitude, points);
    SerializeBins(ar, r.phase, points);
    if (ar.IsStoring() || r.version >= 2.0) {
        SerializeBins(ar, r.resistance, points);
        SerializeBins(ar, r.reactance, points);
    }
    if (m_emptyUnreadBins) {
        r.FillArrays(points, r.version >= 2.0 ? points : 0);
    }
    if (ar.IsLoading()) {
        r.ReleaseEmptyArrays();
    }

    ar.Double(c.testLeadResistance);
    Int(ar, c.vasMethod);
    ar.Doubles(k.g.data(), k.g.size());
    Int(ar, c.metricUnits);
    ar.Double(p.pistonDiameter);
    ar.Double(c.specifiedSpl);
    Int(ar, d.flagH);
    ar.String(d.manufacturer);
    ar.String(d.model);
    for (double* value :
         {&p.nominalDiameter, &p.nominalDiameterInches, &d.nominalImpedance, &d.nominalPower}) {
        ar.Double(*value);
    }
    Strings(ar, d.general);
    for (double* value : {&p.Fs,
                          &d.Fsb,
                          &p.Qts,
                          &p.Qes,
                          &p.Qms,
                          &p.Vas,
                          &p.VasCubicFeet,
                          &p.Cms,
                          &p.Rms,
                          &p.Re,
                          &p.Zmax,
                          &d.Zmin,
                          &d.Pt,
                          &d.Rt,
                          &d.Xmax,
                          &k.p[1],
                          &d.Xpeak,
                          &p.Sd,
                          &k.p[2],
                          &d.Vd,
                          &p.n0,
                          &p.SPL,
                          &p.Le1k,
                          &d.B,
                          &d.L,
                          &p.BL,
                          &p.Mms,
                          &p.MmsKg,
                          &p.Mmd,
                          &d.voiceCoilDiameter,
                          &d.voiceCoilDiameterInches,
                          &d.Dcd,
                          &k.p[3],
                          &d.Dmg,
                          &k.p[4]}) {
        ar.Double(*value);
    }
    Strings(ar, d.voiceCoil);
    ar.Doubles(d.physical.data(), d.physical.size());
    ar.String(d.dateOfInformation);
    ar.String(d.retailPrice);
    Strings(ar, d.texts);
    for (double* value : {&p.SPL2V83, &d.specifiedMmd, &p.Le10k, &p.Kr, &p.Ki, &p.Xr, &p.Xi}) {
        ar.Double(*value);
    }
    ar.Double(m_state.largeSignal.maxCoolTime);
    ar.Double(k.p[5]);
    ar.Double(k.p[6]);
    ar.String(k.text3);
    for (double* value : {&k.p[7], &k.p[8], &k.p[9], &p.Kms}) {
        ar.Double(*value);
    }
    Ints(ar, k.m);
    constexpr std::array<std::size_t, 8> kQOrder = {5, 4, 0, 1,
                                                    2, 3, 6, 7}; // Q6, Q5, Q1 .. Q4, Q7, Q8
    for (const std::size_t q : kQOrder) {
        ar.Double(k.q[q]);
    }
    ar.String(k.text4);
    ar.String(k.text5);
    ar.String(k.text6);
}

void ProjectSerializer::SerializeTrace(Archive& ar) {
    auto length = static_cast<std::int32_t>(std::min(m_trace.length, m_trace.capacity));
    ar.Int32(length);
    if (ar.IsStoring()) {
        ar.Doubles(m_trace.ring, static_cast<std::size_t>(length));
        return;
    }
    if (length < 0) {
        throw ArchiveException("The oscilloscope trace in the file has a negative length.");
    }
    const std::size_t kept = std::min(static_cast<std::size_t>(length), m_trace.capacity);
    ar.Doubles(m_trace.ring, kept);
    // A longer trace than the ring holds keeps its beginning.
    std::array<double, 1024> skipped{};
    for (std::size_t left = static_cast<std::size_t>(length) - kept; left > 0;) {
        const std::size_t count = std::min(left, skipped.size());
        ar.Doubles(skipped.data(), count);
        left -= count;
    }
    m_trace.length = kept;
}

void ProjectSerializer::SerializeApplicationState(Archive& ar) {
    AppState& st = m_state;
    AnalyzerCarryOver& carry = st.carryOver;
    SerializeTrace(ar);
    Int(ar, st.stream.inputRate);
    Int(ar, st.stream.outputRate);
    Dropped(ar, carry.plotDisplaySelector);
    ar.Flag(st.display.memoryBarShown);
    ar.Flag(st.display.notesBarShown);
    ar.Flag(st.display.printInColor);
    Dropped(ar, st.display.displayBoldLines ? 1 : 0);
    ar.Flag(st.display.printBoldLines);
    ar.Flag(st.display.printMeters);
    Int(ar, carry.rtaBandsPerOctave);
    ar.Flag(st.display.barMode);
    Int(ar, carry.rtaGridInFront);
    Int(ar, carry.peakHold);
    Int(ar, carry.speedTradeOff);
    Int(ar, carry.viewDisplayFlag);
    for (int* value : {&carry.fftInputSelection, &carry.fftSize, &carry.fftWindow1,
                       &carry.fftWindow2, &carry.computerSpeedClass}) {
        Int(ar, *value);
    }
    DroppedDouble(ar, st.display.zMinFrequency);
    DroppedDouble(ar, st.display.zMaxFrequency);
    ar.Double(carry.levelLowLimit);
    ar.Double(carry.levelHighLimit);
    m_storedMode = static_cast<int>(st.Mode());
    Int(ar, m_storedMode);
    Int(ar, carry.averages);
    ar.Flag(carry.rtaBarShown);
    Int(ar, carry.fftGridInFront);
    AtomicInt(ar, st.scope.scopeChannel);
    ar.Flag(st.display.scopeBarShown);
    ar.Double(st.scope.scopeTimePerDivision);
    ar.Double(st.scope.scopeVoltsPerDivision);
    for (bool* flag :
         {&st.scope.scopeTriggerLeft, &st.scope.scopeShowScales, &st.scope.scopeGridInFront,
          &st.scope.meterShowMv, &st.scope.meterShowDb, &st.scope.meterShowCrestMv,
          &st.scope.meterShowCrestDb, &st.display.generatorBarShown}) {
        ar.Flag(*flag);
    }
    ar.Double(st.generator.generatorFrequency);
    ar.Double(st.generator.generatorLevelDbu);
    AtomicInt(ar, st.generator.waveform);
    Int(ar, st.generator.sweepLength);
    for (const int value : {st.display.windowX, st.display.windowY, st.display.windowHeight,
                            st.display.windowWidth}) {
        Dropped(ar, value);
    }
    ar.Flag(carry.micCalibrationLoaded);
    ar.Flag(carry.micCalibrationUsed);
    ar.String(carry.micCalibrationFolder);
    ar.String(carry.micCalibrationFile);
    ar.Flag(carry.houseCurveLoaded);
    ar.Flag(carry.houseCurveUsed);
    ar.String(carry.houseCurveFolder);
    ar.String(carry.houseCurveFile);
}

void ProjectSerializer::SerializeSnapshot(Archive& ar, CDoc_LA_Sym& s) {
    std::array<double, 2>& versions = m_state.largeSignal.symmetryDataVersions;
    ar.Doubles(versions.data(), versions.size());
    ar.Flag(s.used);
    ar.Flag(s.visible);
    if (!s.used) {
        return;
    }
    ar.Double(s.Vout);
    Ints(ar, s.ints1);
    ar.Doubles(s.doubles1.data(), s.doubles1.size());
    Strings(ar, s.texts1);
    Int(ar, s.int2);
    ar.Doubles(s.doubles2.data(), s.doubles2.size());
    ar.Raw8(s.raw);
    ar.Doubles(s.doubles3.data(), s.doubles3.size());
    Ints(ar, s.ints3);
    ar.Doubles(s.doubles4.data(), s.doubles4.size());
    Strings(ar, s.texts2);
    ar.Doubles(s.doubles5.data(), s.doubles5.size());
    Int(ar, s.int4);
    ar.Double(s.double6);
    Int(ar, s.int5);
    ar.Double(s.double7);
    ar.Double(s.specifiedSpl);
    ar.Doubles(s.doubles8.data(), s.doubles8.size());
    ar.String(s.text3);
    Int(ar, s.int6);
    Strings(ar, s.texts4);
    ar.Doubles(s.doubles9.data(), s.doubles9.size());
    Strings(ar, s.texts5);
    for (double* value : {&s.Fs, &s.Fsb, &s.Re, &s.Qts, &s.Qes, &s.Qms, &s.Vas, &s.VasCubicFeet,
                          &s.BL, &s.Cms, &s.Kms, &s.Mms, &s.MmsKg, &s.Mmd, &s.Rms, &s.Zmax}) {
        ar.Double(*value);
    }
    ar.Doubles(s.doubles13.data(), s.doubles13.size());
    for (double* value : {&s.n0, &s.SPL, &s.Le1k, &s.Le10k}) {
        ar.Double(*value);
    }
    ar.Doubles(s.doubles14.data(), s.doubles14.size());
    Strings(ar, s.texts6);
    ar.Doubles(s.doubles15.data(), s.doubles15.size());
    Strings(ar, s.texts7);
    ar.Doubles(s.doubles16.data(), s.doubles16.size());
    Ints(ar, s.counters);
    // Vout again: the later value wins on reading.
    ar.Double(s.Vout);
    ar.Double(s.excursion);
    ar.Doubles(s.doubles17.data(), s.doubles17.size());
    for (double* value : {&s.maxDcOffset, &s.sweepLevel, &s.Ivc, &s.Vvc}) {
        ar.Double(*value);
    }
    Strings(ar, s.texts8);
}

void ProjectSerializer::SerializeTestBlock(Archive& ar) {
    LargeSignalSettings& ls = m_state.largeSignal;
    double check = ls.dataVersion;
    ar.Double(check);
    if (ar.IsLoading()) {
        if (!(check >= 0.0 && check <= 2.0)) {
            throw InvalidProjectFile();
        }
        ls.dataVersion = check;
    }
    Int(ar, ls.sweepsEachWay);
    Int(ar, ls.totalSweeps);
    if (ar.IsLoading()) {
        // The counts index the 50 snapshots; keep them in the range the Symmetry bar offers.
        ls.sweepsEachWay = std::clamp(ls.sweepsEachWay, ls.sweepsEachWayMin, ls.sweepsEachWayMax);
        ls.totalSweeps = std::clamp(ls.totalSweeps, 0, 2 * ls.sweepsEachWayMax + 1);
    }
    ar.Double(ls.maxDcOffset);
    ar.Double(ls.symmetrySweepLevel);
    ar.String(ls.symmetryNotes);
    ar.String(ls.linearityNotes);
    for (int curve = 0; curve < CAppDoc::kSymmetryCurveCount; ++curve) {
        std::vector<double>& values = m_document.SymmetryCurve(curve);
        ar.Doubles(values.data(), values.size());
    }
}

} // namespace kivo
