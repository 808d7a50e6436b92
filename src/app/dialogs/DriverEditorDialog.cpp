/*
 * Drives the driver editor sheet from one static table that binds each shown line to a text or a
 * number in the document's Workbench record. Fields shows a line's pending text if one was typed,
 * or else the record's value scaled by the line's factor. SetField checks a typed value and,
 * except for paired fields, stores it as pending text keyed by the line's index. ApplyPage writes
 * one page's pending texts into the record; leaving a page, Apply and OK run it, and Cancel drops
 * only what is still pending.
 */
#include "DriverEditorDialog.h"

#include "data/CAppDoc.h"
#include "platform/Printf.h"
#include "platform/UiHost.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kivo {
namespace {

using Line = CDbEdSht::Line;

// What a line edits in the Workbench record: a text, or a number with the factor the editor
// shows it at (C(ms) is kept in m/N and edited in mm/N).
struct Binding {
    // Each binding needs exactly one of text and number set; ValueText and ApplyPage test text
    // first and otherwise call number.
    std::function<std::string&(CDocZ&)> text;
    std::function<double&(CDocZ&)> number;
    // Record value times shownFactor gives the shown value, and applying divides by it: a C(ms) of
    // 0.0005 m/N shows as 0.5 mm/N.
    double shownFactor = 1.0;
};

// TextOf and NumberOf each fill one accessor and leave the other empty, which is how the readers
// and writers below tell the two kinds of line apart.
Binding TextOf(std::function<std::string&(CDocZ&)> text) {
    return {std::move(text), {}, 1.0};
}

Binding NumberOf(std::function<double&(CDocZ&)> number, double shownFactor = 1.0) {
    return {{}, std::move(number), shownFactor};
}

// A line's display description kept together with the accessor it edits; an entry's position in
// the table is the line's index throughout this file.
struct Entry {
    Line line;
    Binding binding;
};

const std::vector<Entry>& Entries() {
    // Built once, on first use. The lambdas hold only accessors and no record, so one table serves
    // every call. The order of the pushes is the order of the lines, and it fixes each field's id
    // and its place on its page.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        // text() marks a line as a text with no unit and no partner; number() marks it as numeric,
        // with an optional paired field.
        const auto text = [&e](int page, const char* key, const char* label, Binding b) {
            e.push_back({{page, key, label, "", true, std::nullopt}, b});
        };
        const auto number = [&e](int page, const char* key, const char* label, const char* unit,
                                 Binding b, std::optional<PairedField> paired = std::nullopt) {
            e.push_back({{page, key, label, unit, false, paired}, b});
        };
        // General Information.
        text(0, "manufacturer", "Manufacturer",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.manufacturer; }));
        text(0, "model", "Model",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.model; }));
        number(0, "nominal-diameter-mm", "Nominal Diameter", "mm",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().nominalDiameter; }));
        number(0, "nominal-diameter-in", "Nominal Diameter", "inches",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().nominalDiameterInches; }));
        number(0, "nominal-impedance", "Nominal Impedance", "Ohms",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.nominalImpedance; }));
        number(0, "nominal-power", "Nominal Power Handling", "W",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.nominalPower; }));
        text(0, "frequency-range", "Nominal Frequency Range",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[0]; }));
        text(0, "application", "Suggested Application",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[1]; }));
        text(0, "highest-xover", "Highest Recommended Xover (Hz)",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[2]; }));
        text(0, "lowest-xover", "Lowest Recommended Xover (Hz)",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[3]; }));
        text(0, "box-volume", "Suggested Box Volume",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[4]; }));
        text(0, "cone", "Cone Material",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[5]; }));
        text(0, "surround", "Surround Type",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[6]; }));
        text(0, "address-1", "Manufacturer's Address",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[7]; }));
        text(0, "address-2", "Address (continued)",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[8]; }));
        text(0, "phone", "Manufacturer's Phone",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[9]; }));
        text(0, "description", "Description and Comments",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[10]; }));
        text(0, "keyword", "Keyword",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.general[11]; }));
        // Parameters.
        number(1, "fs", "f(s)", "Hz",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Fs; }));
        number(1, "fsb", "f(sb)", "Hz",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.Fsb; }));
        number(1, "qts", "Q(ts)", "",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Qts; }));
        number(1, "qes", "Q(es)", "",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Qes; }));
        number(1, "qms", "Q(ms)", "",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Qms; }));
        // Both V(as) lines are paired fields, so an edit of either one goes to EditPairedField at
        // once instead of waiting as pending text.
        number(1, "vas-liters", "V(as)", "liters",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Vas; }),
               PairedField::VasLiters);
        number(1, "vas-cubic-feet", "V(as)", "cu ft",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().VasCubicFeet; }),
               PairedField::VasCubicFeet);
        // The only line with a shown factor other than 1: the record holds m/N while the editor
        // shows and reads mm/N, so 0.0012 shows as 1.2, and a typed 1.2 is stored as 0.0012.
        e.push_back({{1, "cms", "C(ms)", "mm/N", false, std::nullopt},
                     NumberOf([](CDocZ& r) -> double& { return r.Parameters().Cms; }, 1000.0)});
        number(1, "rms", "R(ms)", "kg/s",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Rms; }));
        number(1, "re", "R(e)", "Ohms",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Re; }));
        number(1, "zmax", "Z(max)", "Ohms",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Zmax; }));
        number(1, "zmin", "Z(min)", "Ohms",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.Zmin; }));
        number(1, "pt", "P(t)", "W",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.Pt; }));
        number(1, "rt", "R(t)", "deg C/W",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.Rt; }));
        number(1, "xmax", "X(max)", "mm peak",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.Xmax; }));
        number(1, "xpeak", "X(peak)", "mm peak",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.Xpeak; }));
        number(1, "sd", "S(D)", "sq m",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Sd; }));
        number(1, "vd", "V(D)", "liters",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.Vd; }));
        // n(0) and the two SPL lines are paired fields as well, so they are written at once like
        // V(as) and D(vc).
        number(1, "n0", "n(0)", "%",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().n0; }), PairedField::N0);
        number(1, "spl", "SPL", "dB 1W/1m",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().SPL; }),
               PairedField::Spl1W);
        number(1, "spl-2v83", "SPL", "dB 2.83V/1m",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().SPL2V83; }),
               PairedField::Spl2V83);
        number(1, "le-1k", "L(e) at 1 kHz", "mH",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Le1k; }));
        number(1, "le-10k", "L(e) at 10 kHz", "mH",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Le10k; }));
        number(1, "b", "B", "T", NumberOf([](CDocZ& r) -> double& { return r.content.driver.B; }));
        number(1, "wire-length", "L (wire in gap)", "m",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.L; }));
        number(1, "bl", "BL", "N/A",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().BL; }));
        number(1, "mms", "M(ms)", "grams",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Mms; }));
        number(1, "mmd", "M(md)", "grams",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Mmd; }));
        number(1, "kr", "K(r)", "",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Kr; }));
        number(1, "xr", "X(r)", "",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Xr; }));
        number(1, "ki", "K(i)", "",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Ki; }));
        number(1, "xi", "X(i)", "",
               NumberOf([](CDocZ& r) -> double& { return r.Parameters().Xi; }));
        number(1, "dvc-mm", "D(vc)", "mm",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.voiceCoilDiameter; }),
               PairedField::VoiceCoilMm);
        number(1, "dvc-in", "D(vc)", "inches", NumberOf([](CDocZ& r) -> double& {
                   return r.content.driver.voiceCoilDiameterInches;
               }),
               PairedField::VoiceCoilInches);
        number(1, "dcd", "D(cd)", "mm",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.Dcd; }));
        number(1, "dmg", "D(mg)", "mm",
               NumberOf([](CDocZ& r) -> double& { return r.content.driver.Dmg; }));
        text(1, "vc-material", "Voice Coil Material",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.voiceCoil[0]; }));
        text(1, "vc-former", "Voice Coil Former",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.voiceCoil[1]; }));
        text(1, "vc-layers", "Voice Coil Layers",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.voiceCoil[2]; }));
        text(1, "vc-gauge", "Voice Coil Wire Gauge",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.voiceCoil[3]; }));
        text(1, "vc-vent", "Voice Coil Vent",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.voiceCoil[4]; }));
        // Physical and Mounting Information.
        static constexpr const char* kPhysical[18][3] = {
            {"outside-mm", "Outside Diameter", "mm"},
            {"outside-in", "Outside Diameter", "inches"},
            {"bolt-circle-mm", "Bolt Circle Diameter", "mm"},
            {"bolt-circle-in", "Bolt Circle Diameter", "inches"},
            {"bolts", "Number of Bolts", ""},
            {"front-cutout-mm", "Front Mount Cutout Diameter", "mm"},
            {"front-cutout-in", "Front Mount Cutout Diameter", "inches"},
            {"rear-cutout-mm", "Rear Mount Cutout Diameter", "mm"},
            {"rear-cutout-in", "Rear Mount Cutout Diameter", "inches"},
            {"depth-mm", "Depth of the Driver", "mm"},
            {"depth-in", "Depth of the Driver", "inches"},
            {"volume-liters", "Physical Volume", "liters"},
            {"volume-cubic-feet", "Physical Volume", "cu ft"},
            {"magnet-height", "Magnet Height", "mm"},
            {"magnet-diameter", "Magnet Diameter", "mm"},
            {"magnet-weight", "Magnet Weight", "kg"},
            {"assembly-weight", "Magnetic Assembly Weight", "kg"},
            {"net-weight", "Net Weight", "kg"},
        };
        // The eighteen physical rows map in order onto physical[0] to physical[17]. The index is
        // captured by value, so each accessor keeps its own slot after the loop moves on.
        for (std::size_t i = 0; i < 18; ++i) {
            number(2, kPhysical[i][0], kPhysical[i][1], kPhysical[i][2],
                   NumberOf([i](CDocZ& r) -> double& { return r.content.driver.physical[i]; }));
        }
        text(2, "date", "Date of Information",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.dateOfInformation; }));
        text(2, "price", "Retail Price",
             TextOf([](CDocZ& r) -> std::string& { return r.content.driver.retailPrice; }));
        static constexpr const char* kTextKeys[10] = {"text-3",  "text-4", "text-5", "text-6",
                                                      "text-7",  "text-8", "text-9", "text-10",
                                                      "text-11", "text-12"};
        static constexpr const char* kTextLabels[10] = {
            "Driver Text 3", "Driver Text 4", "Driver Text 5",  "Driver Text 6",  "Driver Text 7",
            "Driver Text 8", "Driver Text 9", "Driver Text 10", "Driver Text 11", "Driver Text 12"};
        // Driver Text 3 to Driver Text 12 are texts[0] to texts[9], so a label's number is the
        // array index plus 3.
        for (std::size_t i = 0; i < 10; ++i) {
            text(2, kTextKeys[i], kTextLabels[i],
                 TextOf([i](CDocZ& r) -> std::string& { return r.content.driver.texts[i]; }));
        }
        return e;
    }();
    return entries;
}

constexpr int kFirstFieldId = 100;
// Descriptions and comments are long; the other texts are one line each.
constexpr std::size_t kLongestText = 5000;

// An id below 100 would wrap to a huge size_t here, so SetField checks the lower bound before it
// calls this.
std::size_t LineOf(int id) {
    return static_cast<std::size_t>(id - kFirstFieldId);
}

} // namespace

// Copies the display half of every entry once, in table order, so entry i here belongs to field id
// 100 + i.
const std::vector<CDbEdSht::Line>& CDbEdSht::Lines() {
    static const std::vector<Line> lines = [] {
        std::vector<Line> all;
        for (const Entry& entry : Entries()) {
            all.push_back(entry.line);
        }
        return all;
    }();
    return lines;
}

std::string CDbEdSht::PageTitle(int page) {
    static constexpr const char* kTitles[kPageCount] = {"General Information", "Parameters",
                                                        "Physical and Mounting Information"};
    // A page out of range is clamped, so -1 gives the first title and 7 gives the last.
    return kTitles[std::clamp(page, 0, kPageCount - 1)];
}

// Drops any pending text left from an earlier opening so the fields show the record's current
// values. m_page is not reset, which is why the sheet reopens on the page last shown.
void CDbEdSht::Open() {
    m_pending.clear();
    m_ui.OpenDialog(*this);
}

// A pending typed text wins over the record, so a field shows exactly what was typed until its
// page is applied; otherwise a number is printed after being scaled by the line's shown factor.
std::string CDbEdSht::ValueText(std::size_t line) const {
    if (const auto pending = m_pending.find(line); pending != m_pending.end()) {
        return pending->second;
    }
    // The Workbench record is read on every call, so values a paired field has just written show
    // on the next Fields.
    CDocZ& record = m_document.Workbench();
    const Binding& binding = Entries()[line].binding;
    if (binding.text) {
        return binding.text(record);
    }
    return Printf("%g", binding.number(record) * binding.shownFactor);
}

std::vector<DialogField> CDbEdSht::Fields() const {
    std::vector<DialogField> fields;
    const std::vector<Entry>& entries = Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Line& line = entries[i].line;
        fields.push_back({kFirstFieldId + static_cast<int>(i), line.key, line.label, ValueText(i),
                          true, line.unit});
    }
    return fields;
}

std::vector<DialogButton> CDbEdSht::Buttons() const {
    return {{kOk, "ok", "OK"}, {kCancel, "cancel", "Cancel"}, {kApply, "apply", "Apply"}};
}

// Ids outside 100 to 100 + size - 1 go to the base class. Texts are checked for length and kept as
// pending text, paired numbers are written at once, and other numbers must parse to a finite value
// and are kept pending exactly as typed.
std::optional<std::string> CDbEdSht::SetField(int id, std::string_view text) {
    const std::vector<Entry>& entries = Entries();
    if (id < kFirstFieldId || LineOf(id) >= entries.size()) {
        return DialogModel::SetField(id, text);
    }
    const std::size_t line = LineOf(id);
    const Entry& entry = entries[line];
    if (entry.line.text) {
        // A text longer than 5000 characters is refused, and any earlier pending text for the line
        // stays as it was.
        if (text.size() > kLongestText) {
            return Printf("%s takes at most %zu characters.", entry.line.label, kLongestText);
        }
        m_pending[line] = std::string(text);
        return std::nullopt;
    }
    // This branch always reports no error; what becomes of the text is left to EditPairedField,
    // which writes to the record without waiting for the page to be applied.
    if (entry.line.paired) {
        // Written at once with its partners, whose edits show the new values.
        EditPairedField(m_document.Workbench(), *entry.line.paired, text);
        m_pending.erase(line);
        // Every paired line's pending text is dropped, not only this line's, because the write may
        // change its partners too, and their fields must show the record again.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].line.paired) {
                m_pending.erase(i);
            }
        }
        return std::nullopt;
    }
    // The number must parse and be finite. The typed text is kept rather than the parsed value, so
    // "1e3" still shows as typed until its page is applied.
    const std::optional<double> value = ParseNumber(text);
    if (!value || !std::isfinite(*value)) {
        return Printf("%s (%s) is a number.", entry.line.label, entry.line.unit);
    }
    m_pending[line] = std::string(text);
    return std::nullopt;
}

// Walks the pending map and writes only this page's entries, erasing each one as it goes; erase
// returns the next iterator, so the walk continues. A numeric text is divided by the shown factor,
// so a typed 1.2 for C(ms) stores 0.0012. A pending number that no longer parses is dropped
// without a write, and each erased entry marks the document modified.
void CDbEdSht::ApplyPage(int page) {
    CDocZ& record = m_document.Workbench();
    const std::vector<Entry>& entries = Entries();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const Entry& entry = entries[it->first];
        if (entry.line.page != page) {
            ++it;
            continue;
        }
        if (entry.binding.text) {
            entry.binding.text(record) = it->second;
        } else if (const std::optional<double> value = ParseNumber(it->second)) {
            entry.binding.number(record) = *value / entry.binding.shownFactor;
        }
        it = m_pending.erase(it);
        m_document.modified = true;
    }
}

void CDbEdSht::ShowPage(int page) {
    // The page being left is applied before m_page changes, so its edits reach the record; the new
    // page is clamped to the range 0 to 2.
    ApplyPage(m_page);
    m_page = std::clamp(page, 0, kPageCount - 1);
}

// Apply and OK write the pending edits of every page, not only the one shown. OK then closes and
// asks for the parameters bar, the notes bar and the view to refresh. Cancel drops pending edits
// but leaves paired edits and pages already applied in the record.
void CDbEdSht::Press(int buttonId) {
    if (buttonId == kApply || buttonId == kOk) {
        for (int page = 0; page < kPageCount; ++page) {
            ApplyPage(page);
        }
        if (buttonId == kOk) {
            Close(kOk);
            m_ui.RequestBarRefresh(DialogBar::Parameters);
            m_ui.RequestBarRefresh(DialogBar::Notes);
            m_ui.RequestRepaint(true);
        }
    } else if (buttonId == kCancel) {
        m_pending.clear();
        Close(kCancel);
    }
}

} // namespace kivo
