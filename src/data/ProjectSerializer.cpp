/*
 * Reads and writes a whole project in one pass: the same calls serve both directions, and
 * ar.IsLoading or ar.IsStoring picks the few steps that differ. Serialize resets the state of each
 * pass and runs SerializeSections, which walks the parts in file order and records the part it is
 * in, so after a thrown ArchiveException Section points at the part that failed. Records, the
 * oscilloscope trace, the application state, the snapshots, the test block and the plot settings
 * are written into the document and AppState as they are read. Each value read outside its range
 * goes through Check, which replaces it and adds a line to Replaced.
 */
#include "ProjectSerializer.h"

#include "ArchiveFields.h"
#include "DriverFields.h"
#include "state/AppState.h"

#include "state/Defaults.h"
#include "state/ImpedanceTransform.h"
#include "state/SampleRates.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <utility>

namespace kivo {
namespace {

using archive::Dropped;
using archive::Int;
using archive::Ints;
using archive::Strings;

// The value arrives as a copy, so storing writes the current setting while a load reads the number
// and discards it.
void DroppedDouble(Archive& ar, double current) {
    ar.Double(current);
}

// The archive works on plain ints, so the atomic is copied out, serialized and stored back;
// storing writes back the same value.
void AtomicInt(Archive& ar, std::atomic<int>& value) {
    int raw = value.load();
    Int(ar, raw);
    value = raw;
}

// The impedance FFT length a record carries; only powers of two from 1024 to kFftLength reach the
// application, larger ones are limited to kFftLength and others leave the setting as it was.
void ApplyFftLength(int stored, int& setting) {
    // Example: a stored 3000 is not a power of two and changes nothing, 512 is below 1024 and
    // changes nothing, and a value above CDocZ::kMaxPointCount is first cut down to it.
    const int limited = std::min(stored, CDocZ::kMaxPointCount);
    if (limited >= 1024 && std::has_single_bit(static_cast<unsigned>(limited))) {
        setting = limited;
    }
}

} // namespace

InvalidProjectFile::InvalidProjectFile()
    : ArchiveException("This is not a valid KIVO LA file!") {}

std::optional<std::string> ProjectHeadProblem(std::span<const std::byte> head) {
    if (head.size() < kRecordHeaderBytes) {
        return std::string("It is shorter than the beginning of any project.");
    }
    // Only the first kRecordHeaderBytes are tested; zeros after them do not refuse the head.
    if (std::all_of(head.begin(), head.begin() + kRecordHeaderBytes,
                    [](std::byte b) { return b == std::byte{0}; })) {
        return std::string(kZeroedHeader);
    }
    return std::nullopt;
}

bool HasProjectExtension(const std::string& path) {
    // "laz" or "LAZ" exactly: a mixed-case extension such as ".Laz" does not pass.
    return path.ends_with(".laz") || path.ends_with(".LAZ");
}

ProjectSerializer::ProjectSerializer(CAppDoc& document, AppState& state, ProjectTrace& trace)
    : m_document(document)
    , m_state(state)
    , m_trace(trace) {}

void ProjectSerializer::Check(double& value, ValueRange legal, double fallback,
                              const std::string& name) {
    if (!legal.Contains(value)) {
        std::ostringstream line;
        // Example: a name of "The generator level", a value of 40 and a fallback of 0 give the
        // line "The generator level 40 was replaced by 0."
        line << name << " " << value << " was replaced by " << fallback << ".";
        m_replaced.push_back(line.str());
        value = fallback;
    }
}

void ProjectSerializer::Check(int& value, ValueRange legal, int fallback, const std::string& name) {
    // The int goes through the double overload so both share one message format; the cast back
    // returns either the int read or the int fallback unchanged.
    double asDouble = value;
    Check(asDouble, legal, fallback, name);
    value = static_cast<int>(asDouble);
}

void ProjectSerializer::Serialize(Archive& ar, const ProjectLoadHooks& hooks) {
    // These are reset at every pass so that the flags, the replaced lines and the emptying mode of
    // an earlier load do not carry over; emptying applies only when loading.
    m_arraysRead.fill(false);
    m_emptyUnreadBins = hooks.emptyUnreadBins && ar.IsLoading();
    m_replaced.clear();
    try {
        SerializeSections(ar, hooks);
    } catch (const ArchiveException&) {
        if (m_emptyUnreadBins) {
            // A record the file ended in, and those after it, must not show the curves of the
            // project that was open before.
            for (int slot = 0; slot < CAppDoc::kRecordCount; ++slot) {
                // A slot is marked only after SerializeRecord has returned, so the record the
                // exception struck in is emptied as well.
                if (!m_arraysRead[static_cast<std::size_t>(slot)]) {
                    m_document.Record(slot).FillArrays(0, 0);
                }
            }
        }
        // Rethrows the same object, so the caller still sees InvalidProjectFile or the archive's
        // own error.
        throw;
    }
}

void ProjectSerializer::SerializeSections(Archive& ar, const ProjectLoadHooks& hooks) {
    m_section = ProjectSection::ImpedanceRecords;
    // The Workbench and the memories are consecutive slots from kWorkbench through kMemoryCount
    // inclusive, and they come first in the file.
    for (int slot = CAppDoc::kWorkbench; slot <= CAppDoc::kMemoryCount; ++slot) {
        SerializeRecord(ar, m_document.Record(slot));
        m_arraysRead[static_cast<std::size_t>(slot)] = true;
    }
    // Set after the loop in both directions, so the Workbench is used and visible whatever its
    // header held.
    m_document.Workbench().used = true;
    m_document.Workbench().visible = true;

    m_section = ProjectSection::ApplicationState;
    // Forced before writing, so every file holds the two bars as shown and no microphone
    // calibration or house curve as loaded.
    if (ar.IsStoring()) {
        m_state.display.generatorBarShown = true;
        m_state.display.scopeBarShown = true;
        m_state.carryOver.micCalibrationLoaded = false;
        m_state.carryOver.houseCurveLoaded = false;
    }
    SerializeApplicationState(ar);
    // A load forces the same four values again after reading them and always ends in the legacy
    // impedance mode; StoredMode keeps the mode the file held.
    if (ar.IsLoading()) {
        m_state.flags.mode = AnalyzerMode::ImpedanceLegacy;
        m_state.display.generatorBarShown = true;
        m_state.display.scopeBarShown = true;
        m_state.carryOver.micCalibrationLoaded = false;
        m_state.carryOver.houseCurveLoaded = false;
        CDocZ& workbench = m_document.Workbench();
        // Derived from the Workbench's sample rate, which was checked as it was read, and from its
        // point count; the cast avoids integer division, so 44100 / 32768 gives about 1.346 Hz
        // rather than 1.
        workbench.binWidth =
            static_cast<double>(workbench.content.sampleRate) / workbench.pointCount;
        // Runs only after the values above are forced, so the hook sees the final state.
        if (hooks.applicationStateRead) {
            hooks.applicationStateRead();
        }
    }

    m_section = ProjectSection::AuxiliaryRecords;
    // These three follow the application state in the file, in this order rather than by slot
    // number.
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
        // The hook runs as each setting is read, so a later failure leaves the earlier plots
        // already rescaled.
        if (ar.IsLoading() && s.autoScale && hooks.automaticScaleRead) {
            hooks.automaticScaleRead(plot);
        }
    }
}

void ProjectSerializer::SerializePlotSetting(Archive& ar, SymmetryPlotSetting& s) {
    // Fields go in the struct's declared order, which is the file order; adding a field changes
    // the layout of every file.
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

// Storing reads an empty array's fill page without giving it memory. Loading starts from an
// empty array and gives it memory only at the first value that is not an empty bin, so the
// unused records of a project cost nothing.
void SerializeBins(Archive& ar, BinArray& bins, std::size_t count) {
    if (ar.IsStoring()) {
        // std::as_const selects the const data(), so an empty array is written from its fill
        // values without being given memory.
        ar.WriteDoubles(std::as_const(bins).data(), count);
        return;
    }
    // Starts empty so that no bins of the project open before survive the load.
    bins.Release(kEmptyBin);
    std::array<double, 4096> chunk{};
    for (std::size_t first = 0; first < count; first += chunk.size()) {
        const std::size_t n = std::min(chunk.size(), count - first);
        // While the array has no memory, each block lands in the local chunk; once it has memory,
        // later blocks are read straight into place.
        double* target = bins.Allocated() ? bins.data() + first : chunk.data();
        ar.Doubles(target, n);
        // Example: 10000 points are read as 4096, 4096 and 1808 values; if the first block is all
        // kEmptyBin and the second is not, the second is copied to offset 4096 and the third is
        // read directly into the array.
        if (target == chunk.data() &&
            !std::all_of(chunk.begin(), chunk.begin() + static_cast<long>(n),
                         [](double v) { return v == kEmptyBin; })) {
            std::copy(chunk.begin(), chunk.begin() + static_cast<long>(n), bins.data() + first);
        }
    }
}

} // namespace

void ProjectSerializer::LoadRecordHeader(Archive& ar, CDocZ& r) {
    std::array<std::byte, kRecordHeaderBytes> header{};
    std::array<std::byte, 8> versionBytes{};
    ar.Raw8(versionBytes);
    std::int32_t flags[2] = {};
    ar.Int32(flags[0]);
    ar.Int32(flags[1]);
    // The version and the flags are read in their own forms, then packed back into the 16 header
    // bytes so the zero test sees them as they lay in the file.
    std::memcpy(header.data(), versionBytes.data(), 8);
    std::memcpy(header.data() + 8, flags, 8);
    if (std::all_of(header.begin(), header.end(), [](std::byte b) { return b == std::byte{0}; })) {
        throw ArchiveException(kZeroedHeader);
    }
    // Zero bytes would make a version of 0.0 and flags of 0, which the test above has already
    // refused.
    const double version = std::bit_cast<double>(versionBytes);
    // A version that is not a number fails the test as well.
    r.version = version >= 1.0 && version <= 2.0 ? version : CDocZ::kCurrentVersion;
    // Any flag other than exactly 1 means false.
    r.used = flags[0] == 1;
    r.visible = flags[1] == 1;
}

void ProjectSerializer::SerializeRecord(Archive& ar, CDocZ& r) {
    if (ar.IsStoring()) {
        // Storing always writes the current version, whatever version the record was loaded with.
        double version = CDocZ::kCurrentVersion;
        ar.Double(version);
        ar.Flag(r.used);
        ar.Flag(r.visible);
    } else {
        LoadRecordHeader(ar, r);
    }
    // An unused record carries only its header; with emptying on, its bins are emptied so that the
    // previous project's curves do not remain.
    if (!r.used) {
        if (m_emptyUnreadBins) {
            r.FillArrays(0, 0);
        }
        return;
    }
    // Loading starts from the current setting, so a stored length that ApplyFftLength rejects
    // leaves the setting unchanged.
    int fftLength = m_state.stream.impedanceFftLength;
    Int(ar, fftLength);
    if (ar.IsLoading()) {
        ApplyFftLength(fftLength, m_state.stream.impedanceFftLength);
    }
    ar.Double(r.plotIndexOffset);
    ar.Double(r.plotIndexSlope);
    ar.Double(r.binWidth);
    if (ar.IsLoading()) {
        // Example: a stored bin width of 0 or NaN falls outside 0.001 to 1000 and becomes 44100
        // divided by kMaxPointCount.
        Check(r.binWidth, ValueRange{1e-3, 1000.0}, 44100.0 / CDocZ::kMaxPointCount,
              "A record's bin width");
    }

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
    if (ar.IsLoading()) {
        Check(c.sampleRate, range::SampleRate, 44100, "A record's sample rate");
    }
    Ints(ar, k.d);
    ar.Double(c.specifiedMmd);
    ar.Double(k.e2);
    // E3 is the application's maximum cool time, which the record only carries.
    ar.Double(m_state.largeSignal.maxCoolTime);
    if (ar.IsLoading()) {
        Check(m_state.largeSignal.maxCoolTime, range::CoolTime,
              FirstStartState().largeSignal.maxCoolTime, "The Symmetry test's maximum cool time");
    }
    ar.Double(k.e4);
    ar.Double(k.e5);
    Strings(ar, k.shortTexts);

    // The bin count comes from the record's pointCount in memory, not from the file, and is cut to
    // 0 .. kMaxPointCount so that the reads stay inside the arrays.
    const auto points =
        static_cast<std::size_t>(std::clamp(r.pointCount, 0, CDocZ::kMaxPointCount));
    SerializeBins(ar, r.magnitude, points);
    SerializeBins(ar, r.phase, points);
    // Records below version 2 hold only magnitude and phase, so their resistance and reactance are
    // not read from the file.
    if (ar.IsStoring() || r.version >= 2.0) {
        SerializeBins(ar, r.resistance, points);
        SerializeBins(ar, r.reactance, points);
    }
    if (m_emptyUnreadBins) {
        // The second count tells FillArrays how many resistance and reactance bins the file set:
        // none below version 2.
        r.FillArrays(points, r.version >= 2.0 ? points : 0);
    }

    ar.Double(c.testLeadResistance);
    Int(ar, c.vasMethod);
    ar.Doubles(k.g.data(), k.g.size());
    Int(ar, c.metricUnits);
    ar.Double(p.pistonDiameter);
    ar.Double(c.specifiedSpl);
    SerializeDriverFields(ar, c, MmdPlace::WithMasses);
    ar.Doubles(d.physical.data(), d.physical.size());
    ar.String(d.dateOfInformation);
    ar.String(d.retailPrice);
    Strings(ar, d.texts);
    // This list fixes the order of these seven values in the file; reordering it changes every
    // project's layout.
    for (double* value : {&p.SPL2V83, &d.specifiedMmd, &p.Le10k, &p.Kr, &p.Ki, &p.Xr, &p.Xi}) {
        ar.Double(*value);
    }
    // The cool time appears a second time in each record; on loading the value read last is kept,
    // and each copy is checked as it is read.
    ar.Double(m_state.largeSignal.maxCoolTime);
    if (ar.IsLoading()) {
        Check(m_state.largeSignal.maxCoolTime, range::CoolTime,
              FirstStartState().largeSignal.maxCoolTime, "The Symmetry test's maximum cool time");
    }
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
    // Storing writes at most capacity samples, even when length is larger.
    auto length = static_cast<std::int32_t>(std::min(m_trace.length, m_trace.capacity));
    ar.Int32(length);
    if (ar.IsStoring()) {
        ar.Doubles(m_trace.ring, static_cast<std::size_t>(length));
        return;
    }
    // A negative count is refused before the cast to size_t could turn it into a huge length.
    if (length < 0) {
        throw ArchiveException("The oscilloscope trace in the file has a negative length.");
    }
    const std::size_t kept = std::min(static_cast<std::size_t>(length), m_trace.capacity);
    ar.Doubles(m_trace.ring, kept);
    // A longer trace than the ring holds keeps its beginning.
    std::array<double, 1024> skipped{};
    // Example: a stored length of 5000 with a capacity of 4096 reads 4096 samples into the ring,
    // then reads 904 more through the 1024-value buffer to reach the next field.
    for (std::size_t left = static_cast<std::size_t>(length) - kept; left > 0;) {
        const std::size_t count = std::min(left, skipped.size());
        ar.Doubles(skipped.data(), count);
        left -= count;
    }
    // Set only after every read, so a trace cut short by an error leaves length as it was.
    m_trace.length = kept;
}

void ProjectSerializer::SerializeApplicationState(Archive& ar) {
    AppState& st = m_state;
    AnalyzerCarryOver& carry = st.carryOver;
    SerializeTrace(ar);
    const AppState& d = FirstStartState();
    // Each value is checked as soon as it is read: a file that ends midway keeps what was read,
    // and nothing out of range may stay.
    const bool loading = ar.IsLoading();
    for (int* rate : {&st.stream.inputRate, &st.stream.outputRate}) {
        Int(ar, *rate);
        // The rates a measurement can run at; a project of another rate keeps its curves.
        if (loading && !IsMeasurementRate(*rate)) {
            // Only rates that IsMeasurementRate rejects reach Check, against the range 0 to -1,
            // with 44100 as the fallback.
            Check(*rate, ValueRange{0, -1}, 44100, "The sample rate");
        }
    }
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
    // The mode goes through a member: storing writes the current mode, while loading keeps the
    // file's value for StoredMode without applying it.
    m_storedMode = static_cast<int>(st.Mode());
    Int(ar, m_storedMode);
    Int(ar, carry.averages);
    ar.Flag(carry.rtaBarShown);
    Int(ar, carry.fftGridInFront);
    // The channel is serialized first and checked afterwards through a plain int, since Check
    // takes an int&.
    AtomicInt(ar, st.scope.scopeChannel);
    if (loading) {
        int channel = st.scope.scopeChannel.load();
        Check(channel, range::ScopeChannel, d.scope.scopeChannel.load(), "The oscilloscope input");
        st.scope.scopeChannel = channel;
    }
    ar.Flag(st.display.scopeBarShown);
    ar.Double(st.scope.scopeTimePerDivision);
    ar.Double(st.scope.scopeVoltsPerDivision);
    // Both scope values are read before either is checked, as the file order requires.
    if (loading) {
        Check(st.scope.scopeTimePerDivision, range::ScopeTimePerDivision,
              d.scope.scopeTimePerDivision, "The oscilloscope's time per division");
        Check(st.scope.scopeVoltsPerDivision, range::ScopeVoltsPerDivision,
              d.scope.scopeVoltsPerDivision, "The oscilloscope's volts per division");
    }
    for (bool* flag :
         {&st.scope.scopeTriggerLeft, &st.scope.scopeShowScales, &st.scope.scopeGridInFront,
          &st.scope.meterShowMv, &st.scope.meterShowDb, &st.scope.meterShowCrestMv,
          &st.scope.meterShowCrestDb, &st.display.generatorBarShown}) {
        ar.Flag(*flag);
    }
    ar.Double(st.generator.generatorFrequency);
    ar.Double(st.generator.generatorLevelDbu);
    AtomicInt(ar, st.generator.waveform);
    // Frequency, level and waveform are all read before any of them is checked.
    if (loading) {
        Check(st.generator.generatorFrequency, range::GeneratorFrequency,
              d.generator.generatorFrequency, "The generator frequency");
        Check(st.generator.generatorLevelDbu, range::GeneratorLevelDbu,
              d.generator.generatorLevelDbu, "The generator level");
        int shape = st.generator.waveform.load();
        Check(shape, range::Waveform, d.generator.waveform.load(), "The waveform");
        st.generator.waveform = shape;
    }
    Int(ar, st.generator.sweepLength);
    // The loop copies the window geometry, so loading reads these four values without moving the
    // window.
    for (const int value : {st.display.windowX, st.display.windowY, st.display.windowHeight,
                            st.display.windowWidth}) {
        Dropped(ar, value);
    }
    // These flags are read back, but SerializeSections resets the two Loaded flags after a load.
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
    // A pair of versions precedes every snapshot, but all 50 snapshots share this one AppState
    // array, so on loading the last snapshot's pair stays.
    std::array<double, 2>& versions = m_state.largeSignal.symmetryDataVersions;
    ar.Doubles(versions.data(), versions.size());
    ar.Flag(s.used);
    ar.Flag(s.visible);
    // An unused snapshot holds only the versions and its two flags.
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
        // The negated test also throws on NaN, which fails every comparison.
        if (!(check >= 0.0 && check <= 2.0)) {
            throw InvalidProjectFile();
        }
        // Assigned only after the test, so a refused file leaves dataVersion as it was.
        ls.dataVersion = check;
    }
    // The counts index the 50 snapshots; keep them in the range the Symmetry bar offers.
    Int(ar, ls.sweepsEachWay);
    if (ar.IsLoading()) {
        // Example: with limits of 1 and 25, a stored 40 becomes 25 and a stored -3 becomes 1.
        ls.sweepsEachWay = std::clamp(ls.sweepsEachWay, ls.sweepsEachWayMin, ls.sweepsEachWayMax);
    }
    Int(ar, ls.totalSweeps);
    if (ar.IsLoading()) {
        // Example: with a maximum of 10 sweeps each way, a total is kept within 0 to 21.
        ls.totalSweeps = std::clamp(ls.totalSweeps, 0, 2 * ls.sweepsEachWayMax + 1);
    }
    ar.Double(ls.maxDcOffset);
    if (ar.IsLoading()) {
        Check(ls.maxDcOffset, range::MaxDcOffset, FirstStartState().largeSignal.maxDcOffset,
              "The Symmetry test's maximum DC offset");
    }
    ar.Double(ls.symmetrySweepLevel);
    if (ar.IsLoading()) {
        Check(ls.symmetrySweepLevel, range::SweepLevelDbu,
              FirstStartState().largeSignal.symmetrySweepLevel, "The Symmetry test's sweep level");
    }
    ar.String(ls.symmetryNotes);
    ar.String(ls.linearityNotes);
    for (int curve = 0; curve < CAppDoc::kSymmetryCurveCount; ++curve) {
        std::vector<double>& values = m_document.SymmetryCurve(curve);
        // Each curve's length comes from the vector in memory, not from the file, so a load fills
        // exactly that many values.
        ar.Doubles(values.data(), values.size());
    }
}

} // namespace kivo
