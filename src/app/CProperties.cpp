/*
 * Keeps a table of setting entries. Each entry ties a section and key of an INI file to one field
 * of the application state through get and set callbacks, with a default and, for numbers, an
 * allowed range. At start-up the file's shape is checked and the file is read; if it cannot be
 * loaded, it is written from the defaults and read again. Any value that will not parse or lies
 * out of range is replaced by its default and remembered for Replacements. Save sets the current
 * values on the file as it stands at that moment, and a file refused at start-up is never written.
 */
#include "CProperties.h"

#include "SettingsKeys.h"
#include "platform/Archive.h"
#include "state/AppState.h"
#include "state/Defaults.h"

#include <charconv>
#include <cmath>

namespace kivo {

namespace s = settings;

namespace {

// Accepts a number with optional spaces or tabs around it and nothing else. " 2.5\t" gives 2.5.
// Blank text, "2.5x", "+1" (from_chars takes no plus sign), "1e400" (out of range) and "inf" or
// "nan" (not finite) all give nullopt.
std::optional<double> ParseSettingNumber(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // rest is whatever from_chars did not consume; only blanks may remain in it.
    const std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (error != std::errc() || rest.find_first_not_of(" \t") != std::string_view::npos ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Formats a value for the replacement report: text in double quotes, integers in decimal, and
// doubles as the INI file writes them.
std::string ValueText(const PropertyValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return "\"" + v + "\"";
            } else if constexpr (std::is_same_v<T, int>) {
                return std::to_string(v);
            } else {
                return CIniFile::FormatDouble(v);
            }
        },
        value);
}

} // namespace

// Only builds the table; the file is read later, by LoadAtStartup.
CProperties::CProperties(AppState& state, SettingsLocation location)
    : m_file(std::move(location.file))
    , m_noFileReason(std::move(location.problem)) {
    BuildTable(state);
}

void CProperties::BuildTable(AppState& st) {
    // A new file holds the first-start values: one table, the state's own initial values.
    const AppState& d = FirstStartState();
    // Each entry captures a reference to a field of st, so the state must outlive this object. The
    // order of these calls fixes the order of the entries and of the sections.
    Add(s::UserRegistration, s::Name, st.user.name, d.user.name);
    Add(s::UserRegistration, s::Title, st.user.title, d.user.title);
    Add(s::UserRegistration, s::Company, st.user.company, d.user.company);
    Add(s::UserRegistration, s::Address, st.user.address, d.user.address);
    Add(s::UserRegistration, s::CityStateZip, st.user.cityStateZip, d.user.cityStateZip);
    Add(s::UserRegistration, s::Phone, st.user.phone, d.user.phone);

    // The pair after the default is the inclusive range that Assign enforces when the file is
    // read.
    Add(s::ApplicationSetup, s::AppColorScheme, st.display.colorScheme, d.display.colorScheme,
        {375, 377});
    Add(s::ApplicationSetup, s::PrintInColor, st.display.printInColor, d.display.printInColor);
    Add(s::ApplicationSetup, s::DisplayBoldLines, st.display.displayBoldLines,
        d.display.displayBoldLines);
    Add(s::ApplicationSetup, s::PrintBoldLines, st.display.printBoldLines,
        d.display.printBoldLines);
    Add(s::ApplicationSetup, s::PrintMeters, st.display.printMeters, d.display.printMeters);
    Add(s::ApplicationSetup, s::AudioInputDeviceName, st.hardware.inputDeviceName,
        d.hardware.inputDeviceName);
    Add(s::ApplicationSetup, s::AudioOutputDeviceName, st.hardware.outputDeviceName,
        d.hardware.outputDeviceName);
    Add(s::ApplicationSetup, s::DisplaySignificantDigits, st.display.displayDigits,
        d.display.displayDigits, {3, 5});
    Add(s::ApplicationSetup, s::ConfirmedJigs, st.hardware.confirmedJigs, d.hardware.confirmedJigs);
    Add(s::ApplicationSetup, s::ChosenAudioDevices, st.hardware.chosenDevices,
        d.hardware.chosenDevices);

    Add(s::ImpedanceSetup, s::MaxZLin, st.display.maxZLin, d.display.maxZLin, {0.1, 1e6});
    Add(s::ImpedanceSetup, s::MaxZLog, st.display.maxZLog, d.display.maxZLog, {0.01, 1e6});
    Add(s::ImpedanceSetup, s::MinZLog, st.display.minZLog, d.display.minZLog, {0.001, 1e5});
    Add(s::ImpedanceSetup, s::MetricUnitsMode, st.display.metricUnits, d.display.metricUnits);
    Add(s::ImpedanceSetup, s::UseMetricVolumes, st.display.metricVolumes, d.display.metricVolumes);
    Add(s::ImpedanceSetup, s::SkipInitialConnectDialog, st.measurement.skipConnectDialog,
        d.measurement.skipConnectDialog);
    Add(s::ImpedanceSetup, s::VasParameterTestMethod, st.measurement.vasMethod,
        d.measurement.vasMethod, {1, 4});
    Add(s::ImpedanceSetup, s::TestLeadResistance, st.calibration.testLeadResistance,
        d.calibration.testLeadResistance, {0, 2.5});
    Add(s::ImpedanceSetup, s::CalibrationResistorKOhms, st.calibration.calibrationResistorKOhms,
        d.calibration.calibrationResistorKOhms, {0.001, 1000});
    Add(s::ImpedanceSetup, s::PrimaryCalibration, st.calibration.primaryCalibrationFactor,
        d.calibration.primaryCalibrationFactor, {0.5, 2});
    Add(s::ImpedanceSetup, s::AutoRanging, st.display.autoRanging, d.display.autoRanging);
    Add(s::ImpedanceSetup, s::ZPhasePlotMode, st.display.phaseDisplayMode,
        d.display.phaseDisplayMode, {0, 2});
    Add(s::ImpedanceSetup, s::ZMinF, st.display.zMinFrequency, d.display.zMinFrequency,
        {0.1, 96000});
    Add(s::ImpedanceSetup, s::ZMaxF, st.display.zMaxFrequency, d.display.zMaxFrequency, {1, 96000});
    Add(s::ImpedanceSetup, s::ZGridInFront, st.display.impedanceGridInFront,
        d.display.impedanceGridInFront);
    Add(s::ImpedanceSetup, s::MeasureLeAt10kHz, st.measurement.showLe10k, d.measurement.showLe10k);
    Add(s::ImpedanceSetup, s::RnbContinuousTesting, st.measurement.rnbContinuousTesting,
        d.measurement.rnbContinuousTesting);
    Add(s::ImpedanceSetup, s::RnbSkipConnectDlg, st.measurement.rnbSkipConnectDialog,
        d.measurement.rnbSkipConnectDialog);
    Add(s::ImpedanceSetup, s::RnbTestLevel, st.measurement.rnbTestLevel, d.measurement.rnbTestLevel,
        {-50, 10});
    Add(s::ImpedanceSetup, s::RnbFsTolerance, st.measurement.rnbFsTolerance,
        d.measurement.rnbFsTolerance, {0.5, 500});
    Add(s::ImpedanceSetup, s::RnbZmaxTolerance, st.measurement.rnbZmaxTolerance,
        d.measurement.rnbZmaxTolerance, {0.5, 500});
    Add(s::ImpedanceSetup, s::TestLeadsCalibrationFileExists, st.calibration.testLeadsFileExists,
        d.calibration.testLeadsFileExists);
    Add(s::ImpedanceSetup, s::Spl2V83Mode, st.display.spl2V83Mode, d.display.spl2V83Mode);
    Add(s::ImpedanceSetup, s::KivoHardwareV, st.hardware.hardwareRevision,
        d.hardware.hardwareRevision, {3, 4});
    Add(s::ImpedanceSetup, s::KivoLogZScale, st.display.logImpedanceScale,
        d.display.logImpedanceScale);
    Add(s::ImpedanceSetup, s::BarMode, st.display.barMode, d.display.barMode);
    Add(s::ImpedanceSetup, s::MeasuredRe, st.measurement.measuredRe, d.measurement.measuredRe,
        {0, 10000});
    Add(s::ImpedanceSetup, s::UseFittedParameters, st.measurement.useFittedParameters,
        d.measurement.useFittedParameters);

    Add(s::LaSetup, s::LaLineInCalibration, st.calibration.laLineInCalibration,
        d.calibration.laLineInCalibration, {1e-6, 1e9});
    Add(s::LaSetup, s::LaAmpOutCalibration, st.calibration.laAmpOutCalibration,
        d.calibration.laAmpOutCalibration, {1e-6, 1e9});
    // The default comes from an atomic field of the first-start state, so it is read with load().
    Add(s::LaSetup, s::NullTrimFactor, st.calibration.nullTrimFactor,
        d.calibration.nullTrimFactor.load(), {0.5, 2});
    Add(s::LaSetup, s::NullCalibrationJig, st.calibration.nullCalibrationJig,
        d.calibration.nullCalibrationJig);
    Add(s::LaSetup, s::NullCalibrationDate, st.calibration.nullCalibrationDate,
        d.calibration.nullCalibrationDate);
    Add(s::LaSetup, s::SelfTestDate, st.calibration.selfTestDate, d.calibration.selfTestDate);
    Add(s::LaSetup, s::SelfTestResult, st.calibration.selfTestResult, d.calibration.selfTestResult);
    Add(s::LaSetup, s::SewAndLvl, st.largeSignal.sewAndLvl, d.largeSignal.sewAndLvl);
    Add(s::LaSetup, s::SymDrawHorizBlLimits, st.largeSignal.drawHorizontalBlLimits,
        d.largeSignal.drawHorizontalBlLimits);
    Add(s::LaSetup, s::SymDrawXLimits, st.largeSignal.drawXLimits, d.largeSignal.drawXLimits);
    Add(s::LaSetup, s::SymDrawCmsLimits, st.largeSignal.drawCmsLimits, d.largeSignal.drawCmsLimits);
    Add(s::LaSetup, s::SymDrawBlLimits, st.largeSignal.drawBlLimits, d.largeSignal.drawBlLimits);
    Add(s::LaSetup, s::SymDrawOppoPlots, st.largeSignal.drawOppositePlots,
        d.largeSignal.drawOppositePlots);
    Add(s::LaSetup, s::SymMaxCoolTime, st.largeSignal.maxCoolTime, d.largeSignal.maxCoolTime,
        {0, 600});
    Add(s::LaSetup, s::SymPlotPastXmaxLimit, st.largeSignal.plotPastXmaxLimit,
        d.largeSignal.plotPastXmaxLimit);

    Add(s::ScopeSetup, s::ScopeInput, st.scope.scopeChannel, d.scope.scopeChannel.load(), {1, 5});
    Add(s::ScopeSetup, s::MsecPerDiv, st.scope.scopeTimePerDivision, d.scope.scopeTimePerDivision,
        {0.001, 10000});
    Add(s::ScopeSetup, s::VoltsPerDiv, st.scope.scopeVoltsPerDivision,
        d.scope.scopeVoltsPerDivision, {1e-6, 1000});
    Add(s::ScopeSetup, s::TrigLCh, st.scope.scopeTriggerLeft, d.scope.scopeTriggerLeft);
    Add(s::ScopeSetup, s::DispTimeVoltScales, st.scope.scopeShowScales, d.scope.scopeShowScales);
    Add(s::ScopeSetup, s::ScopeGridInFront, st.scope.scopeGridInFront, d.scope.scopeGridInFront);

    Add(s::WindowProperties, s::XCoordinate, st.display.windowX, d.display.windowX,
        {-100000, 100000});
    Add(s::WindowProperties, s::YCoordinate, st.display.windowY, d.display.windowY,
        {-100000, 100000});
    Add(s::WindowProperties, s::Height, st.display.windowHeight, d.display.windowHeight,
        {0, 100000});
    Add(s::WindowProperties, s::Width, st.display.windowWidth, d.display.windowWidth, {0, 100000});
    Add(s::Production, s::Results, st.measurement.resultsLocation, d.measurement.resultsLocation);
}

void CProperties::Add(std::string_view section, std::string_view key, std::string& variable,
                      std::string defaultValue) {
    // Text entries accept any string, including an empty one. The setter takes the std::string
    // alternative, which both Assign and this default supply for this kind.
    m_entries.push_back(PropertyEntry{
        std::string(section),
        std::string(key),
        PropertyKind::Text,
        std::move(defaultValue),
        {},
        [&variable] { return PropertyValue(variable); },
        [&variable](const PropertyValue& v) { variable = std::get<std::string>(v); }});
}

void CProperties::Add(std::string_view section, std::string_view key, int& variable,
                      int defaultValue, PropertyRange range) {
    // An Integer entry stores an int. Assign requires a whole number and narrows the range to
    // int's limits before the cast.
    m_entries.push_back(
        PropertyEntry{std::string(section), std::string(key), PropertyKind::Integer, defaultValue,
                      range, [&variable] { return PropertyValue(variable); },
                      [&variable](const PropertyValue& v) { variable = std::get<int>(v); }});
}

void CProperties::Add(std::string_view section, std::string_view key, bool& variable,
                      int defaultValue) {
    // Flags are integers in the file; as everywhere, only 1 counts as set.
    m_entries.push_back(
        PropertyEntry{std::string(section),
                      std::string(key),
                      PropertyKind::Integer,
                      defaultValue,
                      {},
                      [&variable] { return PropertyValue(variable ? 1 : 0); },
                      [&variable](const PropertyValue& v) { variable = std::get<int>(v) == 1; }});
}

void CProperties::Add(std::string_view section, std::string_view key, double& variable,
                      double defaultValue, PropertyRange range) {
    m_entries.push_back(
        PropertyEntry{std::string(section), std::string(key), PropertyKind::Floating, defaultValue,
                      range, [&variable] { return PropertyValue(variable); },
                      [&variable](const PropertyValue& v) { variable = std::get<double>(v); }});
}

void CProperties::Add(std::string_view section, std::string_view key, std::atomic<int>& variable,
                      int defaultValue, PropertyRange range) {
    // Atomic fields are read with load() and written with store().
    m_entries.push_back(
        PropertyEntry{std::string(section), std::string(key), PropertyKind::Integer, defaultValue,
                      range, [&variable] { return PropertyValue(variable.load()); },
                      [&variable](const PropertyValue& v) { variable.store(std::get<int>(v)); }});
}

void CProperties::Add(std::string_view section, std::string_view key, std::atomic<double>& variable,
                      double defaultValue, PropertyRange range) {
    m_entries.push_back(PropertyEntry{
        std::string(section), std::string(key), PropertyKind::Floating, defaultValue, range,
        [&variable] { return PropertyValue(variable.load()); },
        [&variable](const PropertyValue& v) { variable.store(std::get<double>(v)); }});
}

// Text is stored as given. A number must parse, must be whole for Integer entries, and must lie
// inside the inclusive range. With range {3, 5}, "4.0" sets 4, "4.5" returns "not a whole number",
// and "6" returns an "outside" reason built from the two bounds. Nothing is set when a reason is
// returned.
std::optional<std::string> PropertyEntry::Assign(std::string_view text) const {
    if (kind == PropertyKind::Text) {
        set(std::string(text));
        return std::nullopt;
    }
    const std::optional<double> number = ParseSettingNumber(text);
    if (!number) {
        return "not a number";
    }
    // trunc leaves a whole number unchanged, so any fraction makes the two values differ.
    if (kind == PropertyKind::Integer && *number != std::trunc(*number)) {
        return "not a whole number";
    }
    const double lowest = std::max(range.minimum, kind == PropertyKind::Integer
                                                      ? double(std::numeric_limits<int>::min())
                                                      : range.minimum);
    const double highest = std::min(range.maximum, kind == PropertyKind::Integer
                                                       ? double(std::numeric_limits<int>::max())
                                                       : range.maximum);
    // The parser already rejected non-finite values, so the number is never NaN here and this is a
    // plain inclusive bounds check.
    if (!(*number >= lowest && *number <= highest)) {
        return "outside " + CIniFile::FormatDouble(lowest) + " to " +
               CIniFile::FormatDouble(highest);
    }
    if (kind == PropertyKind::Integer) {
        set(static_cast<int>(*number));
    } else {
        set(*number);
    }
    return std::nullopt;
}

// A linear search that returns the first entry whose section and key both match, or null.
const PropertyEntry* CProperties::Find(std::string_view section, std::string_view key) const {
    for (const PropertyEntry& entry : m_entries) {
        if (entry.section == section && entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

// Returns false when the file cannot be loaded; the state and the replacement list are then left
// untouched.
bool CProperties::Load() {
    CIniFile file;
    if (!file.Load(m_file)) {
        return false;
    }
    Apply(file);
    return true;
}

// A key missing from the file takes its default silently. A present key that Assign refuses also
// takes the default, and its raw text and the reason are recorded. For example, a MaxZLin of abc
// restores the default maxZLin and records "not a number".
void CProperties::Apply(const CIniFile& file) {
    // Cleared first, so only the refusals of the latest Apply are reported.
    m_replacements.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const PropertyEntry& entry = m_entries[i];
        const std::optional<std::string> text = file.GetText(entry.section, entry.key);
        std::optional<std::string> refused;
        if (text) {
            refused = entry.Assign(*text);
        }
        if (!text || refused) {
            entry.set(entry.defaultValue);
        }
        if (refused) {
            m_replacements.push_back(Replacement{i, *text, *refused});
        }
    }
}

// Each line has the form "name = text was replaced by value: reason." The value is read live
// through get, so it shows the default only while nothing has changed the field since Apply.
std::vector<std::string> CProperties::Replacements() const {
    std::vector<std::string> lines;
    for (const Replacement& r : m_replacements) {
        const PropertyEntry& entry = m_entries[r.entry];
        lines.push_back(entry.Name() + " = " + r.text + " was replaced by " +
                        ValueText(entry.get()) + ": " + r.why + ".");
    }
    return lines;
}

// Adjacent entries of one section collapse into one name, in table order; a section interrupted by
// another would be listed twice.
std::vector<std::string_view> CProperties::Sections() const {
    std::vector<std::string_view> sections;
    for (const PropertyEntry& entry : m_entries) {
        if (sections.empty() || sections.back() != entry.section) {
            sections.push_back(entry.section);
        }
    }
    return sections;
}

namespace {

// Picks the writer from the value's alternative: text, int or double.
void SetFromValue(CIniFile& file, const PropertyEntry& entry, const PropertyValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                file.SetText(entry.section, entry.key, v);
            } else if constexpr (std::is_same_v<T, int>) {
                file.SetInt(entry.section, entry.key, v);
            } else {
                file.SetDouble(entry.section, entry.key, v);
            }
        },
        value);
}

} // namespace

// Writes a new file that holds only the defaults, not the current values. A write failure surfaces
// as ArchiveException, which LoadAtStartup turns into its message.
void CProperties::WriteDefaults() const {
    CIniFile file;
    for (const PropertyEntry& entry : m_entries) {
        SetFromValue(file, entry, entry.defaultValue);
    }
    file.Save(m_file);
}

// Returns a message to show, or nullopt when the file was read, or was created and then read.
std::optional<std::string> CProperties::LoadAtStartup() {
    // With no file path, every entry takes its default and a reason is always returned: the
    // location's own problem or a generic one.
    if (m_file.empty()) {
        Apply(CIniFile());
        return m_noFileReason.empty() ? std::string("There is no settings file.") : m_noFileReason;
    }
    // A file that ShapeProblem rejects is neither applied nor written. Storing m_refusal also
    // stops Save from writing it later.
    if (const std::optional<std::string> problem = CIniFile::ShapeProblem(m_file, Sections())) {
        // Neither read nor ever written: the file is left exactly as it is.
        m_refusal = "\"" + m_file.string() + "\" is not a settings file (" + *problem +
                    "). It was left untouched; choose a settings file with --settings.";
        return m_refusal;
    }
    if (Load()) {
        return std::nullopt;
    }
    // The file could not be loaded, so one is written from the defaults and read again. If writing
    // throws, its message is returned, Apply never runs, and the state keeps the values it had.
    try {
        WriteDefaults();
    } catch (const ArchiveException& error) {
        return std::string(error.what());
    }
    if (!Load()) {
        return "Could not read the settings file \"" + m_file.string() + "\".";
    }
    return std::nullopt;
}

std::optional<std::string> CProperties::Save() const {
    // Nothing is written when start-up refused the file or when there is no path.
    if (!m_refusal.empty() || m_file.empty()) {
        return std::nullopt;
    }
    if (const std::optional<std::string> problem = CIniFile::ShapeProblem(m_file, Sections())) {
        // Replaced during the run by something else, which is not written over either.
        return "\"" + m_file.string() + "\" is no longer a settings file (" + *problem +
               "); the settings were not written into it.";
    }
    CIniFile file;
    if (!file.Load(m_file)) {
        // A file removed during the run is not recreated at the end.
        return std::nullopt;
    }
    // Only the table's keys are set, on top of what the file held when it was just loaded.
    for (const PropertyEntry& entry : m_entries) {
        SetFromValue(file, entry, entry.get());
    }
    // A write failure is returned as its message rather than passed on as an exception.
    try {
        file.Save(m_file);
    } catch (const ArchiveException& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace kivo
