#include "CProperties.h"

#include "SettingsKeys.h"
#include "platform/Archive.h"
#include "state/AppState.h"

namespace kivo {

namespace s = settings;

CProperties::CProperties(AppState& state, std::filesystem::path file)
    : m_file(std::move(file)) {
    BuildTable(state);
}

void CProperties::BuildTable(AppState& st) {
    // A new file holds the first-start values: one table, the state's own initial values.
    static const AppState defaults;
    const AppState& d = defaults;
    Add(s::UserRegistration, s::Name, st.user.name, d.user.name);
    Add(s::UserRegistration, s::Title, st.user.title, d.user.title);
    Add(s::UserRegistration, s::Company, st.user.company, d.user.company);
    Add(s::UserRegistration, s::Address, st.user.address, d.user.address);
    Add(s::UserRegistration, s::CityStateZip, st.user.cityStateZip, d.user.cityStateZip);
    Add(s::UserRegistration, s::Phone, st.user.phone, d.user.phone);

    Add(s::ApplicationSetup, s::AppColorScheme, st.display.colorScheme, d.display.colorScheme);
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
        d.display.displayDigits);

    Add(s::ImpedanceSetup, s::MaxZLin, st.display.maxZLin, d.display.maxZLin);
    Add(s::ImpedanceSetup, s::MaxZLog, st.display.maxZLog, d.display.maxZLog);
    Add(s::ImpedanceSetup, s::MinZLog, st.display.minZLog, d.display.minZLog);
    Add(s::ImpedanceSetup, s::MetricUnitsMode, st.display.metricUnits, d.display.metricUnits);
    Add(s::ImpedanceSetup, s::UseMetricVolumes, st.display.metricVolumes, d.display.metricVolumes);
    Add(s::ImpedanceSetup, s::SkipInitialConnectDialog, st.measurement.skipConnectDialog,
        d.measurement.skipConnectDialog);
    Add(s::ImpedanceSetup, s::VasParameterTestMethod, st.measurement.vasMethod,
        d.measurement.vasMethod);
    Add(s::ImpedanceSetup, s::TestLeadResistance, st.calibration.testLeadResistance,
        d.calibration.testLeadResistance);
    Add(s::ImpedanceSetup, s::CalibrationResistorKOhms, st.calibration.calibrationResistorKOhms,
        d.calibration.calibrationResistorKOhms);
    Add(s::ImpedanceSetup, s::PrimaryCalibration, st.calibration.primaryCalibrationFactor,
        d.calibration.primaryCalibrationFactor);
    Add(s::ImpedanceSetup, s::AutoRanging, st.display.autoRanging, d.display.autoRanging);
    Add(s::ImpedanceSetup, s::ZPhasePlotMode, st.display.phaseDisplayMode,
        d.display.phaseDisplayMode);
    Add(s::ImpedanceSetup, s::ZMinF, st.display.zMinFrequency, d.display.zMinFrequency);
    Add(s::ImpedanceSetup, s::ZMaxF, st.display.zMaxFrequency, d.display.zMaxFrequency);
    Add(s::ImpedanceSetup, s::ZGridInFront, st.display.impedanceGridInFront,
        d.display.impedanceGridInFront);
    Add(s::ImpedanceSetup, s::MeasureLeAt10kHz, st.measurement.showLe10k, d.measurement.showLe10k);
    Add(s::ImpedanceSetup, s::RnbContinuousTesting, st.measurement.rnbContinuousTesting,
        d.measurement.rnbContinuousTesting);
    Add(s::ImpedanceSetup, s::RnbSkipConnectDlg, st.measurement.rnbSkipConnectDialog,
        d.measurement.rnbSkipConnectDialog);
    Add(s::ImpedanceSetup, s::RnbTestLevel, st.measurement.rnbTestLevel,
        d.measurement.rnbTestLevel);
    Add(s::ImpedanceSetup, s::RnbFsTolerance, st.measurement.rnbFsTolerance,
        d.measurement.rnbFsTolerance);
    Add(s::ImpedanceSetup, s::RnbZmaxTolerance, st.measurement.rnbZmaxTolerance,
        d.measurement.rnbZmaxTolerance);
    Add(s::ImpedanceSetup, s::TestLeadsCalibrationFileExists, st.calibration.testLeadsFileExists,
        d.calibration.testLeadsFileExists);
    Add(s::ImpedanceSetup, s::Spl2V83Mode, st.display.spl2V83Mode, d.display.spl2V83Mode);
    Add(s::ImpedanceSetup, s::KivoHardwareV, st.hardware.hardwareRevision,
        d.hardware.hardwareRevision);
    Add(s::ImpedanceSetup, s::KivoLogZScale, st.display.logImpedanceScale,
        d.display.logImpedanceScale);
    Add(s::ImpedanceSetup, s::BarMode, st.display.barMode, d.display.barMode);

    Add(s::LaSetup, s::LaLineInCalibration, st.calibration.laLineInCalibration,
        d.calibration.laLineInCalibration);
    Add(s::LaSetup, s::LaAmpOutCalibration, st.calibration.laAmpOutCalibration,
        d.calibration.laAmpOutCalibration);
    Add(s::LaSetup, s::NullTrimFactor, st.calibration.nullTrimFactor,
        d.calibration.nullTrimFactor.load());
    Add(s::LaSetup, s::SewAndLvl, st.largeSignal.sewAndLvl, d.largeSignal.sewAndLvl);
    Add(s::LaSetup, s::SymDrawHorizBlLimits, st.largeSignal.drawHorizontalBlLimits,
        d.largeSignal.drawHorizontalBlLimits);
    Add(s::LaSetup, s::SymDrawXLimits, st.largeSignal.drawXLimits, d.largeSignal.drawXLimits);
    Add(s::LaSetup, s::SymDrawCmsLimits, st.largeSignal.drawCmsLimits, d.largeSignal.drawCmsLimits);
    Add(s::LaSetup, s::SymDrawBlLimits, st.largeSignal.drawBlLimits, d.largeSignal.drawBlLimits);
    Add(s::LaSetup, s::SymDrawOppoPlots, st.largeSignal.drawOppositePlots,
        d.largeSignal.drawOppositePlots);
    Add(s::LaSetup, s::SymMaxCoolTime, st.largeSignal.maxCoolTime, d.largeSignal.maxCoolTime);
    Add(s::LaSetup, s::SymPlotPastXmaxLimit, st.largeSignal.plotPastXmaxLimit,
        d.largeSignal.plotPastXmaxLimit);

    Add(s::ScopeSetup, s::ScopeInput, st.scope.scopeChannel, d.scope.scopeChannel.load());
    Add(s::ScopeSetup, s::MsecPerDiv, st.scope.scopeTimePerDivision, d.scope.scopeTimePerDivision);
    Add(s::ScopeSetup, s::VoltsPerDiv, st.scope.scopeVoltsPerDivision,
        d.scope.scopeVoltsPerDivision);
    Add(s::ScopeSetup, s::TrigLCh, st.scope.scopeTriggerLeft, d.scope.scopeTriggerLeft);
    Add(s::ScopeSetup, s::DispTimeVoltScales, st.scope.scopeShowScales, d.scope.scopeShowScales);
    Add(s::ScopeSetup, s::ScopeGridInFront, st.scope.scopeGridInFront, d.scope.scopeGridInFront);

    Add(s::WindowProperties, s::XCoordinate, st.display.windowX, d.display.windowX);
    Add(s::WindowProperties, s::YCoordinate, st.display.windowY, d.display.windowY);
    Add(s::WindowProperties, s::Height, st.display.windowHeight, d.display.windowHeight);
    Add(s::WindowProperties, s::Width, st.display.windowWidth, d.display.windowWidth);
}

void CProperties::Add(std::string_view section, std::string_view key, std::string& variable,
                      std::string defaultValue) {
    m_entries.push_back(PropertyEntry{
        std::string(section), std::string(key), PropertyKind::Text, std::move(defaultValue),
        [&variable] { return PropertyValue(variable); },
        [&variable](const PropertyValue& v) { variable = std::get<std::string>(v); }});
}

void CProperties::Add(std::string_view section, std::string_view key, int& variable,
                      int defaultValue) {
    m_entries.push_back(
        PropertyEntry{std::string(section), std::string(key), PropertyKind::Integer, defaultValue,
                      [&variable] { return PropertyValue(variable); },
                      [&variable](const PropertyValue& v) { variable = std::get<int>(v); }});
}

void CProperties::Add(std::string_view section, std::string_view key, bool& variable,
                      int defaultValue) {
    // Flags are integers in the file; as everywhere, only 1 counts as set.
    m_entries.push_back(
        PropertyEntry{std::string(section), std::string(key), PropertyKind::Integer, defaultValue,
                      [&variable] { return PropertyValue(variable ? 1 : 0); },
                      [&variable](const PropertyValue& v) { variable = std::get<int>(v) == 1; }});
}

void CProperties::Add(std::string_view section, std::string_view key, double& variable,
                      double defaultValue) {
    m_entries.push_back(
        PropertyEntry{std::string(section), std::string(key), PropertyKind::Floating, defaultValue,
                      [&variable] { return PropertyValue(variable); },
                      [&variable](const PropertyValue& v) { variable = std::get<double>(v); }});
}

void CProperties::Add(std::string_view section, std::string_view key, std::atomic<int>& variable,
                      int defaultValue) {
    m_entries.push_back(
        PropertyEntry{std::string(section), std::string(key), PropertyKind::Integer, defaultValue,
                      [&variable] { return PropertyValue(variable.load()); },
                      [&variable](const PropertyValue& v) { variable.store(std::get<int>(v)); }});
}

void CProperties::Add(std::string_view section, std::string_view key, std::atomic<double>& variable,
                      double defaultValue) {
    m_entries.push_back(PropertyEntry{
        std::string(section), std::string(key), PropertyKind::Floating, defaultValue,
        [&variable] { return PropertyValue(variable.load()); },
        [&variable](const PropertyValue& v) { variable.store(std::get<double>(v)); }});
}

const PropertyEntry* CProperties::Find(std::string_view section, std::string_view key) const {
    for (const PropertyEntry& entry : m_entries) {
        if (entry.section == section && entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

bool CProperties::Load() {
    CIniFile file;
    if (!file.Load(m_file)) {
        return false;
    }
    Apply(file);
    return true;
}

void CProperties::Apply(const CIniFile& file) {
    for (const PropertyEntry& entry : m_entries) {
        switch (entry.kind) {
        case PropertyKind::Text:
            entry.set(file.GetText(entry.section, entry.key)
                          .value_or(std::get<std::string>(entry.defaultValue)));
            break;
        case PropertyKind::Integer:
            entry.set(
                file.GetInt(entry.section, entry.key).value_or(std::get<int>(entry.defaultValue)));
            break;
        case PropertyKind::Floating:
            entry.set(file.GetDouble(entry.section, entry.key)
                          .value_or(std::get<double>(entry.defaultValue)));
            break;
        }
    }
}

namespace {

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

void CProperties::WriteDefaults() const {
    CIniFile file;
    for (const PropertyEntry& entry : m_entries) {
        SetFromValue(file, entry, entry.defaultValue);
    }
    file.Save(m_file);
}

std::optional<std::string> CProperties::LoadAtStartup() {
    if (Load()) {
        return std::nullopt;
    }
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
    CIniFile file;
    if (!file.Load(m_file)) {
        // A file removed during the run is not recreated at the end.
        return std::nullopt;
    }
    for (const PropertyEntry& entry : m_entries) {
        SetFromValue(file, entry, entry.get());
    }
    try {
        file.Save(m_file);
    } catch (const ArchiveException& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace kivo
