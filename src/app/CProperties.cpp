#include "CProperties.h"

#include "SettingsKeys.h"
#include "app/state/AppState.h"
#include "platform/Archive.h"

namespace kivo {

namespace s = settings;

CProperties::CProperties(AppState& state, std::filesystem::path file)
    : m_file(std::move(file)) {
    BuildTable(state);
}

void CProperties::BuildTable(AppState& st) {
    Add(s::UserRegistration, s::Name, st.user.name, "My Name");
    Add(s::UserRegistration, s::Title, st.user.title, "My Title");
    Add(s::UserRegistration, s::Company, st.user.company, "My Company");
    Add(s::UserRegistration, s::Address, st.user.address, "My Address");
    Add(s::UserRegistration, s::CityStateZip, st.user.cityStateZip, "My City State Zip");
    Add(s::UserRegistration, s::Phone, st.user.phone, "My Phone");

    Add(s::ApplicationSetup, s::AppColorScheme, st.colorScheme, 375);
    Add(s::ApplicationSetup, s::PrintInColor, st.printInColor, 1);
    Add(s::ApplicationSetup, s::DisplayBoldLines, st.displayBoldLines, 1);
    Add(s::ApplicationSetup, s::PrintBoldLines, st.printBoldLines, 1);
    Add(s::ApplicationSetup, s::PrintMeters, st.printMeters, 1);
    Add(s::ApplicationSetup, s::AudioInputDeviceName, st.inputDeviceName,
        "Line (USB AUDIO  CODEC)");
    Add(s::ApplicationSetup, s::AudioOutputDeviceName, st.outputDeviceName,
        "Speakers (USB AUDIO  CODEC)");
    Add(s::ApplicationSetup, s::DisplaySignificantDigits, st.displayDigits, 4);

    Add(s::ImpedanceSetup, s::MaxZLin, st.maxZLin, 1000.0);
    Add(s::ImpedanceSetup, s::MaxZLog, st.maxZLog, 1000.0);
    Add(s::ImpedanceSetup, s::MinZLog, st.minZLog, 1.0);
    Add(s::ImpedanceSetup, s::MetricUnitsMode, st.metricUnits, 1);
    Add(s::ImpedanceSetup, s::UseMetricVolumes, st.metricVolumes, 1);
    Add(s::ImpedanceSetup, s::SkipInitialConnectDialog, st.skipConnectDialog, 1);
    Add(s::ImpedanceSetup, s::VasParameterTestMethod, st.vasMethod, 2);
    Add(s::ImpedanceSetup, s::TestLeadResistance, st.testLeadResistance, 0.0);
    Add(s::ImpedanceSetup, s::CalibrationResistorKOhms, st.calibrationResistorKOhms, 1.0);
    Add(s::ImpedanceSetup, s::PrimaryCalibration, st.primaryCalibrationFactor, 1.0);
    Add(s::ImpedanceSetup, s::AutoRanging, st.autoRanging, 1);
    Add(s::ImpedanceSetup, s::ZPhasePlotMode, st.phaseDisplayMode, 1);
    Add(s::ImpedanceSetup, s::ZMinF, st.zMinFrequency, 5.0);
    Add(s::ImpedanceSetup, s::ZMaxF, st.zMaxFrequency, 20000.0);
    Add(s::ImpedanceSetup, s::ZGridInFront, st.impedanceGridInFront, 0);
    Add(s::ImpedanceSetup, s::MeasureLeAt10kHz, st.showLe10k, 0);
    Add(s::ImpedanceSetup, s::RnbContinuousTesting, st.rnbContinuousTesting, 1);
    Add(s::ImpedanceSetup, s::RnbSkipConnectDlg, st.rnbSkipConnectDialog, 0);
    Add(s::ImpedanceSetup, s::RnbTestLevel, st.rnbTestLevel, -30.0);
    Add(s::ImpedanceSetup, s::RnbFsTolerance, st.rnbFsTolerance, 40.0);
    Add(s::ImpedanceSetup, s::RnbZmaxTolerance, st.rnbZmaxTolerance, 100.0);
    Add(s::ImpedanceSetup, s::TestLeadsCalibrationFileExists, st.testLeadsFileExists, 0);
    Add(s::ImpedanceSetup, s::Spl2V83Mode, st.spl2V83Mode, 1);
    Add(s::ImpedanceSetup, s::KivoHardwareV, st.hardwareRevision, 4);
    Add(s::ImpedanceSetup, s::KivoLogZScale, st.logImpedanceScale, 1);
    Add(s::ImpedanceSetup, s::BarMode, st.barMode, 0);

    Add(s::LaSetup, s::LaLineInCalibration, st.laLineInCalibration, 1.0);
    Add(s::LaSetup, s::LaAmpOutCalibration, st.laAmpOutCalibration, 1.0);
    Add(s::LaSetup, s::NullTrimFactor, st.nullTrimFactor, 1.0);
    Add(s::LaSetup, s::SewAndLvl, st.largeSignal.sewAndLvl, 1);
    Add(s::LaSetup, s::SymDrawHorizBlLimits, st.largeSignal.drawHorizontalBlLimits, 1);
    Add(s::LaSetup, s::SymDrawXLimits, st.largeSignal.drawXLimits, 1);
    Add(s::LaSetup, s::SymDrawCmsLimits, st.largeSignal.drawCmsLimits, 0);
    Add(s::LaSetup, s::SymDrawBlLimits, st.largeSignal.drawBlLimits, 0);
    Add(s::LaSetup, s::SymDrawOppoPlots, st.largeSignal.drawOppositePlots, 1);
    Add(s::LaSetup, s::SymMaxCoolTime, st.largeSignal.maxCoolTime, 30.0);
    Add(s::LaSetup, s::SymPlotPastXmaxLimit, st.largeSignal.plotPastXmaxLimit, 1);

    Add(s::ScopeSetup, s::ScopeInput, st.scopeChannel, 3);
    Add(s::ScopeSetup, s::MsecPerDiv, st.scopeTimePerDivision, 2.0);
    Add(s::ScopeSetup, s::VoltsPerDiv, st.scopeVoltsPerDivision, 0.5);
    Add(s::ScopeSetup, s::TrigLCh, st.scopeTriggerLeft, 0);
    Add(s::ScopeSetup, s::DispTimeVoltScales, st.scopeShowScales, 1);
    Add(s::ScopeSetup, s::ScopeGridInFront, st.scopeGridInFront, 0);

    Add(s::WindowProperties, s::XCoordinate, st.windowX, -4);
    Add(s::WindowProperties, s::YCoordinate, st.windowY, -4);
    Add(s::WindowProperties, s::Height, st.windowHeight, 696);
    Add(s::WindowProperties, s::Width, st.windowWidth, 915);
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

void ApplyStartupValues(AppState& st) {
    st.inputRate = 44100;
    st.outputRate = 44100;
    st.inputRunning = false;
    st.mode = AnalyzerMode::ImpedanceAnalyzer;
    st.waveform = 1;
    st.generatorFrequency = 500.0;
    st.generatorLevelDbu = -10.0;
    st.squareDutyCycle = 0.5;
    st.scopeTimePerDivision = 2.0;
    st.scopeVoltsPerDivision = 0.5;
    st.scopeLineMode = 1;
    st.scopeRemoveDc = false;
    st.memoryBarShown = true;
    st.notesBarShown = true;
    st.scopeBarShown = true;
    st.generatorBarShown = true;
    st.meterShowMv = false;
    st.meterShowDb = false;
    st.meterShowCrestMv = false;
    st.meterShowCrestDb = false;
    st.meterShowDcLevel = false;
    st.meterShowProcessorLoad = false;
    st.interChannelSampleOffset = 0;
    // The analyzers this program does not build start from their own defaults.
    st.carryOver = AnalyzerCarryOver{};
}

} // namespace kivo
