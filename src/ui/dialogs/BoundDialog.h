#pragma once

#include "platform/DialogModel.h"

#include <QDialog>

#include <map>
#include <string>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

namespace kivo {

// The base of the dialogs laid out by hand over a dialog model: widgets are bound to the
// model's lines by key. Check boxes and radio buttons hand their choice over at once, edits when
// a button is pressed (a refused edit says why and keeps the dialog open with the edit
// focused); values the model changes itself (a paired field's partner) show on a short timer.
class BoundDialog : public QDialog {
public:
    BoundDialog(DialogModel& model, QWidget* parent);

protected:
    QLineEdit* Edit(const std::string& key);
    QCheckBox* Check(const std::string& key, const QString& text);
    QRadioButton* Radio(const std::string& key, const std::string& value, const QString& text);
    // OK and Cancel (and any other buttons of the model given by key) in the usual box.
    QDialogButtonBox* Buttons(const std::vector<std::string>& extraKeys = {});
    // Hands an edit's text to the model; false (after saying why) when it is refused.
    bool Commit(QLineEdit* edit);
    void Press(int buttonId);
    // Escape and the close box act as Cancel.
    void reject() override { Press(DialogModel::kCancel); }

    DialogModel& Model() { return m_model; }
    void Refresh();

private:
    int FieldId(const std::string& key) const;

    DialogModel& m_model;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QCheckBox*> m_checks;
    std::multimap<int, std::pair<std::string, QRadioButton*>> m_radios;
    bool m_warning = false; // a refusal is being shown
};

} // namespace kivo
