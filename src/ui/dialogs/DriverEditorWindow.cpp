/*
 * Shows the driver editor as one tab per page of the sheet, each tab a scrolled grid of label,
 * edit and unit for the sheet's lines on that page, with the edits bound through BoundDialog.
 * Switching tabs commits the focused edit before the sheet is told which page is shown. OK, Cancel
 * and the model's "apply" button sit below the tabs.
 */
#include "DriverEditorWindow.h"

#include "app/dialogs/DriverEditorDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kivo {

DriverEditorWindow::DriverEditorWindow(CDbEdSht& model, QWidget* parent)
    : BoundDialog(model, parent)
    , m_sheet(model)
    , m_tabs(new QTabWidget(this)) {
    // Tab index equals the page number.
    for (int page = 0; page < CDbEdSht::kPageCount; ++page) {
        m_tabs->addTab(Page(page), QString::fromStdString(CDbEdSht::PageTitle(page)));
    }
    // Set before currentChanged is connected, so opening the window neither commits anything nor
    // calls ShowPage.
    m_tabs->setCurrentIndex(model.Page());
    // Leaving a page writes its edits to the record.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int page) {
        // findChildren searches recursively, so it reaches edits inside the scroll areas; when a
        // commit is refused, ShowPage is not called.
        for (QLineEdit* edit : findChildren<QLineEdit*>()) {
            if (edit->hasFocus() && !Commit(edit)) {
                return;
            }
        }
        m_sheet.ShowPage(page);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(Buttons({"apply"}));
    resize(760, 560);
}

QWidget* DriverEditorWindow::Page(int page) {
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    std::vector<const CDbEdSht::Line*> lines;
    for (const CDbEdSht::Line& line : CDbEdSht::Lines()) {
        if (line.page == page) {
            lines.push_back(&line);
        }
    }
    // Long pages take two columns of label, edit and unit.
    const bool twoColumns = lines.size() > 20;
    const std::size_t rows = twoColumns ? (lines.size() + 1) / 2 : lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CDbEdSht::Line& line = *lines[i];
        const int row = static_cast<int>(i % rows);
        // Each block is four columns wide: label, edit, unit, then a spacer column.
        const int column = static_cast<int>(i / rows) * 4;
        // Created with the dialog as parent; adding it to the grid moves it into this page.
        QLineEdit* edit = Edit(line.key);
        edit->setMinimumWidth(line.text ? 220 : 90);
        auto* label = new QLabel(QString::fromLatin1(line.label), content);
        // Lets the label's mnemonic move focus to the edit.
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(new QLabel(QString::fromLatin1(line.unit), content), row, column + 2);
        if (twoColumns && column == 0) {
            grid->setColumnMinimumWidth(3, 18);
        }
    }
    // Stretching the row after the last one keeps the lines packed at the top.
    grid->setRowStretch(static_cast<int>(rows), 1);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

} // namespace kivo
