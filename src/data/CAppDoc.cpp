/*
 * Builds the document's fixed set of records, snapshots, plot records and result curves once, then
 * resets them in place rather than reallocating. DeleteContents is the shared reset: plot defaults
 * first, then every record cleared without keeping Re, the snapshots zeroed, the result curves
 * zeroed at their fixed length and the modified flag dropped. NewDocument runs that reset and then
 * shows the Workbench. The plot text table supplies the titles and labels by plot index.
 */
#include "CAppDoc.h"

#include <algorithm>

namespace kivo {
namespace {

struct PlotTexts {
    int plot;
    const char* title;
    const char* label;
    const char* abscissa;
};

constexpr const char* kExcursionLabel = "Cone Excursion (mm)";

// Entries are matched by their plot field, not their position: plots 0, 2 and 14 .. 19 have no
// entry and keep default texts with only the excursion abscissa set.
constexpr PlotTexts kPlotTexts[] = {
    {1, "Re vs. Cone Excursion", "DC Resistance (Re, \xCE\xA9)", kExcursionLabel},
    {3, "BL Product vs. Cone Excursion", "Force Factor (BL, (N/A)", kExcursionLabel},
    {4, "Stiffness vs. Cone Excursion", "Stifness (Kms, N/mm)", kExcursionLabel},
    {5, "Voice Coil Inductance vs. Cone Excursion", "Voice Coil Inductance (Le (mH @ 1kHz)",
     kExcursionLabel},
    {6, "Free Air Resonance vs. Cone Excursion", "Free Air Resonance (Fs, Hz)", kExcursionLabel},
    {7, "Compliance vs. Cone Excursion", "Compliance (Cms, mm/N)", kExcursionLabel},
    {8, "Total Q vs. Cone Excursion", "Total Q (Qts)", kExcursionLabel},
    {9, "Electrical Q vs. Cone Excursion", "Electrical Q (Qes)", kExcursionLabel},
    {10, "Mechanical Q vs. Cone Excursion", "Mechanical Q (Qms)", kExcursionLabel},
    {11, "Vas vs. Cone Excursion", "Vas (Vas)", kExcursionLabel},
    {12, "SPL vs. Cone Excursion", "dB SPL (1W/1m)", kExcursionLabel},
    {13, "Excursion vs. DC Voltage", "DC Voltage (VDC)", kExcursionLabel},
};

} // namespace

CAppDoc::CAppDoc() {
    for (std::unique_ptr<CDocZ>& record : m_records) {
        record = std::make_unique<CDocZ>();
    }
    for (std::vector<double>& curve : m_symmetryCurves) {
        curve.assign(kSymmetryCurveLength, 0.0);
    }
    RestorePlotDefaults();
}

void CAppDoc::RestorePlotDefaults() {
    for (std::size_t plot = 0; plot < m_plotSettings.size(); ++plot) {
        SymmetryPlotSetting defaults;
        // Set before the table lookup so that plots without an entry still get the abscissa; a
        // matching entry then replaces all three texts.
        defaults.texts[2] = kExcursionLabel;
        for (const PlotTexts& texts : kPlotTexts) {
            if (static_cast<std::size_t>(texts.plot) == plot) {
                defaults.texts = {texts.title, texts.label, texts.abscissa};
            }
        }
        defaults.autoScale = true;
        m_plotSettings[plot] = defaults;
    }
}

void CAppDoc::ClearSnapshots() {
    for (CDoc_LA_Sym& snapshot : m_snapshots) {
        snapshot.Clear();
    }
}

void CAppDoc::DeleteContents(bool fillArrays) {
    RestorePlotDefaults();
    for (std::unique_ptr<CDocZ>& record : m_records) {
        // Re is not kept, and Clear leaves each record used and hidden.
        record->Clear(false, fillArrays);
    }
    ClearSnapshots();
    for (std::vector<double>& curve : m_symmetryCurves) {
        // Filled rather than cleared, so each curve keeps its 1100 entries and later writes by
        // index stay in range.
        std::fill(curve.begin(), curve.end(), 0.0);
    }
    modified = false;
}

void CAppDoc::NewDocument() {
    // With the default fillArrays, every record's bin arrays give their memory back here.
    DeleteContents();
    Workbench().used = true;
    Workbench().visible = true;
}

bool CAppDoc::AnyMeasurementUsed() const {
    // The bound includes kMemoryCount, so slots 0 .. 20 are checked; the V(as) and Symmetry
    // records 21 .. 23 never count.
    for (int slot = 0; slot <= kMemoryCount; ++slot) {
        if (Record(slot).used) {
            return true;
        }
    }
    return false;
}

} // namespace kivo
