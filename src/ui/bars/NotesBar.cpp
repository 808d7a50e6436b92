/*
 * Shows and edits the notes NotesTarget picks for the record notesSlot gives, storing every change
 * through StoreNotes as it is typed. m_showing marks text set by Refresh, so textChanged does not
 * store it back. m_target remembers which notes string is on show, so Refresh can tell a switch to
 * other notes from the user's own typing.
 */
#include "NotesBar.h"

#include "app/CApp.h"
#include "app/bars/NotesText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace kivo {

NotesBar::NotesBar(CApp& app, std::function<int()> notesSlot, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_notesSlot(std::move(notesSlot))
    , m_edit(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("notesBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("Notes:"), this);
    label->setAlignment(Qt::AlignTop);
    layout->addWidget(label);
    m_edit->setObjectName(QStringLiteral("notes"));
    m_edit->setTabChangesFocus(true);
    layout->addWidget(m_edit, 1);
    // textChanged also fires for setPlainText, so the m_showing guard keeps a refresh from writing
    // the shown text back as an edit.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing) {
            StoreNotes(m_app.State(), m_app.Document(), m_notesSlot(),
                       m_edit->toPlainText().toStdString());
        }
    });
    Refresh();
}

void NotesBar::Refresh() {
    // NotesTarget returns a reference, and its address identifies which notes are meant.
    const std::string& target = NotesTarget(m_app.State(), m_app.Document(), m_notesSlot());
    const QString text = QString::fromStdString(target).trimmed();
    // While the user types, the box keeps its text unless it now stands for other notes.
    const bool sameNotes = &target == m_target;
    m_target = &target;
    // Text that matches after trimming is left as is, so a trailing space being typed is not
    // wiped.
    if (m_edit->toPlainText().trimmed() == text || (sameNotes && m_edit->hasFocus())) {
        return;
    }
    m_showing = true;
    m_edit->setPlainText(text);
    m_showing = false;
}

QString NotesBar::Text() const {
    return m_edit->toPlainText();
}

} // namespace kivo
