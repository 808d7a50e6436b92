#pragma once

#include "data/DriverEditorFields.h"
#include "platform/DialogModel.h"

#include <map>
#include <string>

namespace kivo {

class CAppDoc;
class UiHost;

// "Driver Editor": the Workbench's driver description on three pages, "General Information",
// "Parameters" and "Physical and Mounting Information". A paired field of the parameters page
// writes itself and its partners to the record at once (see EditPairedField); every other edit
// waits on its page until the page is left, applied or confirmed. Cancel leaves what the pages
// wrote before. The sheet opens on the page last shown.
class CDbEdSht final : public DialogModel {
public:
    static constexpr int kApply = 3;
    static constexpr int kPageCount = 3;

    // Where a line is shown and what it edits.
    struct Line {
        int page = 0;
        const char* key = "";
        const char* label = "";
        const char* unit = "";
        bool text = false; // a text, not a number
        std::optional<PairedField> paired;
    };

    CDbEdSht(CAppDoc& document, UiHost& ui)
        : m_document(document)
        , m_ui(ui) {}

    void Open();
    int Page() const { return m_page; }
    // Shows another page; the page left writes its edits to the record.
    void ShowPage(int page);
    static const std::vector<Line>& Lines();
    static std::string PageTitle(int page);

    std::string Caption() const override { return "Driver Editor"; }
    std::vector<DialogField> Fields() const override;
    std::vector<DialogButton> Buttons() const override;
    std::optional<std::string> SetField(int id, std::string_view text) override;
    void Press(int buttonId) override;

private:
    std::string ValueText(std::size_t line) const;
    void ApplyPage(int page);

    CAppDoc& m_document;
    UiHost& m_ui;
    int m_page = 0;
    std::map<std::size_t, std::string> m_pending; // line index to its typed text
};

} // namespace kivo
