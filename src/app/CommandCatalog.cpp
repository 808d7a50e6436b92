/*
 * Builds the main menu bar, the toolbar layout, the keyboard accelerators and the status prompts
 * as static tables. Each table is made on the first call of its public getter and returned by
 * reference after that. A menu item pairs a command id with its text, where a tab sets off the
 * shortcut shown; a submenu has id -1 and holds the list of items beneath it. The memory items and
 * memory accelerators come from loops up to cmd::MemoryCount using the shared MemoryKey rule, so
 * the shortcuts shown and the shortcuts bound agree. CommandText reads its texts back out of
 * MainMenus and builds the menus first if they do not exist yet.
 */
#include "CommandCatalog.h"

#include "display/scope/ScopeScales.h"
#include "state/CommandIds.h"

#include <map>

namespace kivo {
namespace {

// A plain command item with no submenu. The text is stored as given, with its ampersand marker and
// tab-separated shortcut included.
MenuItem Item(int id, std::string text) {
    return MenuItem{id, std::move(text), {}};
}
// A value-initialized item stands for a separator: it has no text and no submenu.
MenuItem Separator() {
    return MenuItem{};
}
// Submenu headers carry id -1, which CollectTexts skips because it keeps only positive ids.
MenuItem Submenu(std::string title, std::vector<MenuItem> items) {
    return MenuItem{-1, std::move(title), std::move(items)};
}

// Shortcut text for memory n. The digit is n modulo 10, and Shift is added when n is above 10.
// With "Ctrl+", memory 3 gives "Ctrl+3", 10 gives "Ctrl+0", 11 gives "Ctrl+Shift+1" and 20 gives
// "Ctrl+Shift+0".
std::string MemoryKey(const char* modifiers, int n) {
    const int digit = n % 10;
    return std::string(modifiers) + (n > 10 ? "Shift+" : "") + std::to_string(digit);
}

// Makes one item per memory, from 1 through cmd::MemoryCount, taking each id from the given
// function. For example, verb "Clear" with n 2 gives "Clear Memory 2", then a tab and the shortcut
// built from the given modifiers.
std::vector<MenuItem> MemoryItems(int (*command)(int), const char* verb, const char* modifiers) {
    std::vector<MenuItem> items;
    for (int n = 1; n <= cmd::MemoryCount; ++n) {
        items.push_back(Item(command(n), std::string(verb) + " Memory " + std::to_string(n) + "\t" +
                                             MemoryKey(modifiers, n)));
    }
    return items;
}

// Starts with the Workbench item, then adds one Show Memory item per memory. These use the same
// Ctrl+ keys that BuildAccelerators binds to ShowMemory.
std::vector<MenuItem> ShowMemoryItems() {
    std::vector<MenuItem> items{Item(cmd::ShowWorkbench, "Show the Workbench   Ctrl+W")};
    for (int n = 1; n <= cmd::MemoryCount; ++n) {
        items.push_back(Item(cmd::ShowMemory(n),
                             "Show Memory " + std::to_string(n) + "   " + MemoryKey("Ctrl+", n)));
    }
    return items;
}

// The scope's time bases and vertical scales that have a menu item; the widest ones are only on
// the scope bar.
std::vector<MenuItem> TimeBaseItems() {
    std::vector<MenuItem> items;
    for (const ScopeTimeBase& timeBase : kScopeTimeBases) {
        // menuText is dereferenced here, so every table entry needs a non-null text; an empty text
        // keeps that time base off the menu.
        if (*timeBase.menuText != '\0') {
            items.push_back(Item(timeBase.command, timeBase.menuText));
        }
    }
    return items;
}

std::vector<MenuItem> VoltDivisionItems() {
    std::vector<MenuItem> items;
    for (const ScopeVoltDivision& division : kScopeVoltDivisions) {
        // As with the time bases, an empty menuText keeps that scale on the scope bar only, and a
        // null one cannot be used here.
        if (*division.menuText != '\0') {
            items.push_back(Item(division.command, division.menuText));
        }
    }
    return items;
}

// Lists the top-level menus in bar order. Each item text here is also what CommandText returns for
// that id, for example "&New\tCtrl+N" for cmd::FileNew. The symmetry plot items use numeric ids
// directly.
std::vector<Menu> BuildMenus() {
    return {
        {"&File",
         {Item(cmd::FileNew, "&New\tCtrl+N"), Item(cmd::FileOpen, "&Open...\tCtrl+O"),
          Item(cmd::FileSave, "&Save\tCtrl+S"), Item(cmd::FileSaveAs, "Save &As..."), Separator(),
          Item(cmd::ImportImpedance, "Import Impedance Data..."),
          Submenu("&Export Impedance Data",
                  {Item(cmd::ExportImpedance, "KIVO Formatted .txt or .zma"),
                   Item(cmd::ExportClio, "CLIO Formatted .txt")}),
          Item(cmd::SymmetryExport, "Export Symmetry Data..."),
          Item(cmd::SavePlotImage, "Save Plot &Image..."), Separator(),
          Item(cmd::OpenDriverFile, "Open Loudwright Driver File..."),
          Item(cmd::SaveDriverFile, "Save Loudwright Driver File..."), Separator(),
          Item(cmd::FilePrint, "&Print...\tCtrl+P"), Item(cmd::FilePrintPreview, "Print Pre&view"),
          Item(cmd::FilePrintSetup, "P&rint Setup..."),
          Item(cmd::ExportReportPdf, "Export Report as P&DF..."), Separator(),
          Item(cmd::AppExit, "E&xit")}},
        {"&Edit",
         {Item(cmd::EditUndo, "&Undo\tCtrl+Z"), Separator(), Item(cmd::EditCut, "Cu&t\tCtrl+X"),
          Item(cmd::EditCopy, "&Copy\tCtrl+C"), Item(cmd::EditPaste, "&Paste\tCtrl+V"), Separator(),
          Item(cmd::DriverEditor, "Open the &Driver Editor...\tCtrl+D"),
          Item(cmd::UserInformation, "User Information..."), Separator(),
          Item(cmd::AudioDeviceSelection, "Audio Device Selection..."),
          Item(cmd::SimulatedDevice, "Simulated Device..."),
          Item(cmd::Preferences, "Preferences..."),
          Item(cmd::RestoreDefaults, "Restore Default Settings...")}},
        {"&View",
         {Item(cmd::ViewToolbar, "&Toolbar"), Separator(), Item(cmd::GridInFront, "G&rid in Front"),
          Item(cmd::PhaseDisplay, "Show Phase Response"),
          Item(cmd::RealImaginaryParts, "Also Plot Real and Imaginary Parts (Workbench only)"),
          Item(cmd::LogImpedanceScale, "Plot Impedance on a Logarithmic Scale"),
          Item(cmd::BarDisplay, "Show the data as solid bars"),
          Item(cmd::KeyboardReference, "Show the Keyboard Reference"), Separator(),
          Submenu("&Application Look",
                  {Item(cmd::SchemeLight, "Light"), Item(cmd::SchemeMedium, "Medium"),
                   Item(cmd::SchemeDark, "Dark")})}},
        {"&Mode",
         {Item(cmd::ModeOscilloscope, "&Oscilloscope Mode\tCtrl+L"),
          Item(cmd::ModeImpedance, "Impedance Analyzer Mode\tCtrl+I"),
          Item(cmd::ModeSymmetry, "Symmetry Test Mode\tCtrl+M"),
          Item(cmd::ModeLinearity, "Linearity Test Mode\tCtrl+T"), Separator(),
          Submenu("Symmetry &Plots",
                  {Item(33486, "BL vs. Excursion"), Item(33488, "K(ms) vs. Excursion"),
                   Item(33490, "L(e) vs. Excursion (1k Hz)"), Item(33489, "f(s) vs. Excursion"),
                   Item(33487, "C(ms) vs. Excursion"), Item(33491, "Q(ts) vs. Excursion"),
                   Item(33492, "Q(es) vs. Excursion"), Item(33493, "Q(ms) vs. Excursion"),
                   Item(33494, "Vas (liters) vs. Excursion"),
                   Item(33495, "SPL (1W/1m) vs. Excursion"), Separator(),
                   Item(33485, "Excursion vs. Vdc"), Item(33496, "Re vs. Excursion")})}},
        {"Sc&ope",
         {Submenu("&Time per Division", TimeBaseItems()),
          Submenu("&Volts per Division", VoltDivisionItems()), Separator(),
          Item(cmd::ScopeTriggerLeft, "Trigger: L Channel"),
          Item(cmd::ScopeTriggerRight, "Trigger: R Channel"), Separator(),
          Item(cmd::ScopeLeft, "Input: L Channel"), Item(cmd::ScopeRight, "Input: R Channel"),
          Item(cmd::ScopeBoth, "Input: L and R Channels"), Separator(),
          Item(cmd::ScopeShowScales, "&Display Time and Volt Scales"),
          Submenu("&Meters", {Item(cmd::MeterInputOffset, "Input Offset (mVDC)"),
                              Item(cmd::MeterLevelMv, "Input Level (mV rms)"),
                              Item(cmd::MeterLevelDb, "Level in dB"),
                              Item(cmd::MeterCrestFactor, "Crest Factor (mV/mV)"),
                              Item(cmd::MeterCrestFactorDb, "Crest Factor (dB)")}),
          Separator(), Item(cmd::ScopePanLeft, "Pan the Trace Left\tAlt+Left"),
          Item(cmd::ScopePanRight, "Pan the Trace Right\tAlt+Right")}},
        {"&Generator",
         {Item(cmd::GeneratorToggle, "Generator &On/Off\tAlt+Space"), Separator(),
          Item(cmd::WaveSine, "&Sine Wave (pure tone)"), Item(cmd::WaveSquare, "Sq&uare Wave"),
          Item(cmd::WaveTriangle, "&Triangle Wave"), Item(cmd::WaveSawtooth, "Sa&wtooth Wave"),
          Item(cmd::WaveImpulse, "&Impulse Wave (for delay testing)"),
          Item(cmd::WavePinkNoise, "&Pink Noise (flat RTA response)"),
          Item(cmd::WaveWhiteNoise, "&White Noise (flat FFT response)"),
          Item(cmd::WaveSweep1, "Sweep 1"), Item(cmd::WaveSweep2, "Sweep 2"),
          Item(cmd::WaveSweep3, "Sweep 3"), Separator(),
          Item(cmd::SquareDutyCycle, "Square Wave &Duty Cycle...")}},
        {"Mea&sure",
         {Item(cmd::ImpedanceSweep, "Impedance Sweep"),
          Item(cmd::FreeAirParameters, "Measure Free Air Parameters"),
          Item(cmd::MeasureVas, "Measure V(as) by the Selected Method"),
          Item(cmd::ImportVasCurve, "Measure V(as) from an Imported Curve..."), Separator(),
          Item(cmd::ResistorMeter, "R : Measure a Resistor..."),
          Item(cmd::InductorMeter, "L : Measure an Inductor..."),
          Item(cmd::CapacitorMeter, "C : Measure a Capacitor..."), Separator(),
          Item(cmd::RubAndBuzz, "Rub and Buzz Test..."),
          Item(cmd::LinearityTest, "Linearity Test...")}},
        {"&Calibration",
         {Item(cmd::NullCalibration, "1. Null Calibration"),
          Item(cmd::ImpedanceCalibration, "2. Impedance Calibration..."),
          Item(cmd::TestLeadsCalibration, "3. Test Leads Calibration..."),
          Item(cmd::JigSelfTest, "4. Jig Self-Test...")}},
        {"P&roduction",
         {Item(cmd::ProductionMode, "Production &Mode..."),
          Item(cmd::TestPlanEditor, "Test &Plan..."),
          Item(cmd::ProductionStatistics, "Production &Statistics...")}},
        {"Memor&y",
         {Submenu("Save to Memory", MemoryItems(&cmd::SaveToMemory, "Save to", "Alt+")),
          Submenu("Show or Hide", ShowMemoryItems()),
          Submenu("Clear", MemoryItems(&cmd::ClearMemory, "Clear", "Ctrl+Alt+")), Separator(),
          Item(cmd::HideAllMemories, "Hide &All Memories\tCtrl+E"),
          Item(cmd::ClearWorkbench, "Clear the Workbench\tCtrl+Alt+W"),
          Item(cmd::ClearAllMemories, "Clear All Memories")}},
        {"&Help",
         {Item(cmd::HelpUsersGuide, "User's Guide"), Item(cmd::AppAbout, "&About KIVO LA...")}},
    };
}

// Puts the fixed shortcuts first, then three per memory. The key strings must match the shortcut
// text written into the menu items, and no code here compares the two.
std::vector<Accelerator> BuildAccelerators() {
    std::vector<Accelerator> table{
        {"Ctrl+I", cmd::ModeImpedance},      {"Ctrl+L", cmd::ModeOscilloscope},
        {"Ctrl+M", cmd::ModeSymmetry},       {"Ctrl+T", cmd::ModeLinearity},
        {"Alt+Space", cmd::GeneratorToggle}, {"Ctrl+D", cmd::DriverEditor},
        {"Ctrl+E", cmd::HideAllMemories},    {"Ctrl+W", cmd::ShowWorkbench},
        {"Ctrl+Alt+W", cmd::ClearWorkbench}, {"Alt+Left", cmd::ScopePanLeft},
        {"Alt+Right", cmd::ScopePanRight},   {"Ctrl+N", cmd::FileNew},
        {"Ctrl+O", cmd::FileOpen},           {"Ctrl+S", cmd::FileSave},
        {"Ctrl+P", cmd::FilePrint},          {"Ctrl+Q", cmd::AppExit},
        {"F1", cmd::HelpUsersGuide},
    };
    // Uses the same MemoryKey rule as the menu items, so memory n gets the Ctrl+, Alt+ and
    // Ctrl+Alt+ forms of one digit key. For n 11 these are Ctrl+Shift+1, Alt+Shift+1 and
    // Ctrl+Alt+Shift+1.
    for (int n = 1; n <= cmd::MemoryCount; ++n) {
        table.push_back({MemoryKey("Ctrl+", n), cmd::ShowMemory(n)});
        table.push_back({MemoryKey("Alt+", n), cmd::SaveToMemory(n)});
        table.push_back({MemoryKey("Ctrl+Alt+", n), cmd::ClearMemory(n)});
    }
    return table;
}

// Holds status-line texts for these commands only. Any other id finds nothing here, and
// CommandPrompt then returns an empty string.
const std::map<int, std::string>& Prompts() {
    static const std::map<int, std::string> prompts{
        {cmd::WaveSweep1, "Generate a 8k log sine sweep (.171 sec. long at 48k sampling rate)"},
        {cmd::WaveSweep2, "Generate a 32k log sine sweep (.683 sec. long at 48k sampling rate)"},
        {cmd::WaveSweep3, "Generate a 128k log sine sweep (2.73 sec. long at 48k sampling rate)"},
        {cmd::ModeLinearity, "Switch the app to Linearity Test Mode"},
        {cmd::BarDisplay, "Show the data as solid bars"},
        {cmd::KeyboardReference, "Show the Keyboard Reference"},
        {cmd::SavePlotImage, "Save the plot as shown as a PNG or SVG image"},
        {cmd::SimulatedDevice, "Put another device on the simulated jig's test leads"},
        {cmd::ExportReportPdf, "Save the printed page as a PDF file"},
        {cmd::ProductionMode, "Test units by a plan: serial number in, PASS or FAIL out"},
        {cmd::TestPlanEditor, "Create or change a test plan, or set its limits from a golden "
                              "sample"},
        {cmd::ProductionStatistics, "Yields, capability, histograms and run charts of a plan"},
    };
    return prompts;
}

// Walks the items depth first, descending into every submenu. If an id appears twice, it keeps its
// first text, because emplace does not overwrite an existing key.
void CollectTexts(const std::vector<MenuItem>& items, std::map<int, std::string>& texts) {
    for (const MenuItem& item : items) {
        if (item.id > 0) {
            texts.emplace(item.id, item.text);
        }
        CollectTexts(item.submenu, texts);
    }
}

} // namespace

// Built on the first call; every later call returns the same vector.
const std::vector<Menu>& MainMenus() {
    static const std::vector<Menu> menus = BuildMenus();
    return menus;
}

const std::vector<int>& ToolbarCommands() {
    static const std::vector<int> toolbar = [] {
        // Sets the toolbar order, with zeros placed between groups. The memory buttons come after
        // the last zero, one per memory in ascending order.
        std::vector<int> ids{cmd::ModeImpedance,
                             cmd::ModeOscilloscope,
                             cmd::ModeSymmetry,
                             0,
                             cmd::ScopeLeft,
                             cmd::ScopeRight,
                             cmd::ScopeBoth,
                             0,
                             cmd::KeyboardReference,
                             cmd::BarDisplay,
                             cmd::LogImpedanceScale,
                             0,
                             cmd::AppAbout,
                             cmd::HelpUsersGuide,
                             0,
                             cmd::PhaseDisplay,
                             cmd::RealImaginaryParts,
                             0,
                             cmd::ShowWorkbench,
                             0};
        for (int n = 1; n <= cmd::MemoryCount; ++n) {
            ids.push_back(cmd::ShowMemory(n));
        }
        return ids;
    }();
    return toolbar;
}

const std::vector<Accelerator>& AcceleratorTable() {
    static const std::vector<Accelerator> table = BuildAccelerators();
    return table;
}

// Returns an empty string for a command without a prompt, so callers cannot tell that apart from a
// prompt that is deliberately blank.
std::string CommandPrompt(int id) {
    const auto found = Prompts().find(id);
    return found == Prompts().end() ? std::string() : found->second;
}

std::string CommandText(int id) {
    // Built once, on the first call, from the finished menus. A command that is in no menu, such
    // as one bound only in the accelerator table, gets an empty string.
    static const std::map<int, std::string> texts = [] {
        std::map<int, std::string> collected;
        for (const Menu& menu : MainMenus()) {
            CollectTexts(menu.items, collected);
        }
        return collected;
    }();
    const auto found = texts.find(id);
    return found == texts.end() ? std::string() : found->second;
}

} // namespace kivo
