#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QPlainTextEdit;

namespace kivo {

class CApp;

// "Notes:": the notes of what the view shows (see NotesTarget), stored as they are typed.
class NotesBar final : public QWidget {
public:
    // notesSlot gives the record whose notes the impedance plot shows.
    NotesBar(CApp& app, std::function<int()> notesSlot, QWidget* parent);

    void Refresh();
    QString Text() const;
    QPlainTextEdit* Edit() const { return m_edit; }

private:
    CApp& m_app;
    std::function<int()> m_notesSlot;
    QPlainTextEdit* m_edit;
    bool m_showing = false;                // the text is being set from the notes, not typed
    const std::string* m_target = nullptr; // the notes shown
};

} // namespace kivo
