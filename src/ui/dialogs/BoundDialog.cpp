/*
 * Binds dialog widgets to DialogModel fields by key. Each factory looks up the field id, creates
 * the widget holding the model's current value, records it by id and wires its changes to
 * SetField. Edits are committed when the user leaves them, and all edits are committed again
 * before any button other than Cancel; a refusal shows a warning and stops the press. A 150 ms
 * timer runs Refresh, which copies every field's value back into its widgets so that values the
 * model changes itself appear. Press hands the button to the model and ends the dialog with the
 * model's result once the model reports it is closed.
 */
#include "BoundDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace kivo {
namespace {

// Trimmed both for display and for the comparison in Refresh, so padding in the model's text does
// not count as a change.
QString Text(const std::string& text) {
    return QString::fromStdString(text).trimmed();
}

} // namespace

BoundDialog::BoundDialog(DialogModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model) {
    setWindowTitle(Text(model.Caption()));
    // The timer is parented to the dialog, so it stops when the dialog is destroyed.
    auto* refresh = new QTimer(this);
    connect(refresh, &QTimer::timeout, this, [this] { Refresh(); });
    refresh->start(150);
}

int BoundDialog::FieldId(const std::string& key) const {
    const int id = m_model.FieldId(key);
    // An id of 0 means the model does not know the key; only debug builds stop here.
    Q_ASSERT(id != 0);
    return id;
}

QLineEdit* BoundDialog::Edit(const std::string& key) {
    const int id = FieldId(key);
    auto* edit = new QLineEdit(Text(m_model.FieldValue(key)), this);
    edit->setObjectName(QString::fromStdString(key));
    m_edits[id] = edit;
    // Handed over when the user leaves the edit, so that what the model makes of it shows.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        // The modal warning takes focus from the edit, which emits editingFinished again; without
        // this guard Commit would run a second time and stack a second warning.
        if (!m_warning) {
            Commit(edit);
        }
    });
    return edit;
}

QCheckBox* BoundDialog::Check(const std::string& key, const QString& text) {
    const int id = FieldId(key);
    auto* check = new QCheckBox(text, this);
    check->setObjectName(QString::fromStdString(key));
    // Check boxes store "1" or "0" in the model.
    check->setChecked(m_model.FieldValue(key) == "1");
    connect(check, &QCheckBox::toggled, this,
            [this, id](bool on) { m_model.SetField(id, on ? "1" : "0"); });
    m_checks[id] = check;
    return check;
}

QRadioButton* BoundDialog::Radio(const std::string& key, const std::string& value,
                                 const QString& text) {
    const int id = FieldId(key);
    auto* radio = new QRadioButton(text, this);
    // Named from the key and the value joined by "-", so several radios for one field each get a
    // distinct name.
    radio->setObjectName(QString::fromStdString(key + "-" + value));
    radio->setChecked(m_model.FieldValue(key) == value);
    connect(radio, &QRadioButton::toggled, this, [this, id, value](bool on) {
        if (on) {
            m_model.SetField(id, value);
        }
    });
    // A multimap, because several radios share one field id, one for each value.
    m_radios.insert({id, {value, radio}});
    return radio;
}

QDialogButtonBox* BoundDialog::Buttons(const std::vector<std::string>& extraKeys) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            [this] { Press(DialogModel::kOk); });
    connect(box->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            [this] { Press(DialogModel::kCancel); });
    for (const DialogButton& button : m_model.Buttons()) {
        // Model buttons are added only when their key is listed; the others are left out of the
        // box.
        if (std::find(extraKeys.begin(), extraKeys.end(), button.key) == extraKeys.end()) {
            continue;
        }
        QPushButton* push = box->addButton(Text(button.text), QDialogButtonBox::ActionRole);
        push->setAutoDefault(false);
        connect(push, &QPushButton::clicked, this, [this, id = button.id] { Press(id); });
    }
    return box;
}

bool BoundDialog::Commit(QLineEdit* edit) {
    for (const auto& [id, bound] : m_edits) {
        if (bound != edit) {
            continue;
        }
        if (const std::optional<std::string> error =
                m_model.SetField(id, edit->text().toStdString())) {
            m_warning = true;
            QMessageBox::warning(this, windowTitle(), Text(*error));
            m_warning = false;
            // Refocuses and selects the refused text so that the user can retype it at once.
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        // No longer counted as being typed into, so Refresh may overwrite it with the model's
        // value.
        edit->setModified(false);
    }
    return true;
}

void BoundDialog::Press(int buttonId) {
    // Cancel skips committing so that a bad edit cannot block leaving; any other button commits
    // every edit in id order and stops at the first refusal without pressing.
    if (buttonId != DialogModel::kCancel) {
        for (const auto& [id, edit] : m_edits) {
            if (!Commit(edit)) {
                return;
            }
        }
    }
    m_model.Press(buttonId);
    // Refreshed before the open check, so a button that changes values but leaves the dialog open
    // shows them.
    Refresh();
    if (!m_model.IsOpen()) {
        done(m_model.Result());
    }
}

void BoundDialog::Refresh() {
    for (const DialogField& field : m_model.Fields()) {
        // An edit the user is typing into keeps his text; one he only tabbed into shows the
        // value its partner gave it.
        if (const auto edit = m_edits.find(field.id);
            edit != m_edits.end() && !(edit->second->hasFocus() && edit->second->isModified()) &&
            edit->second->text() != Text(field.value)) {
            // setText clears the selection; a field that had any selection gets all of its new
            // text selected.
            const bool selected = edit->second->hasSelectedText();
            edit->second->setText(Text(field.value));
            if (selected) {
                edit->second->selectAll();
            }
        }
        if (const auto check = m_checks.find(field.id); check != m_checks.end()) {
            check->second->setChecked(field.value == "1");
        }
        const auto [first, last] = m_radios.equal_range(field.id);
        for (auto radio = first; radio != last; ++radio) {
            // Only the matching radio is checked here; unchecking the others is left to the
            // buttons' exclusivity.
            if (radio->second.first == field.value) {
                radio->second.second->setChecked(true);
            }
        }
    }
}

} // namespace kivo
