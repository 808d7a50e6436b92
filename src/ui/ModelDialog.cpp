/*
 * Builds a dialog from a DialogModel: editable fields become line edits with optional units,
 * fields without a key become wrapped labels, and the rest become selectable read-only outputs. A
 * button press writes each edit back to the model, unless it is the cancel button, before the
 * model handles the press. A 100 ms timer copies the model's values back into the outputs and into
 * edits that do not have the focus, so the model can change them while the dialog is open. The
 * dialog finishes with the model's result once the model reports that it is closed.
 */
#include "ModelDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kivo {
namespace {

QString Text(const std::string& text) {
    // Leading and trailing whitespace is dropped from every model text shown.
    return QString::fromStdString(text).trimmed();
}

} // namespace

ModelDialog::ModelDialog(DialogModel& model, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_refresh(new QTimer(this)) {
    setWindowTitle(Text(model.Caption()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (const DialogField& field : model.Fields()) {
        if (field.editable) {
            auto* edit = new QLineEdit(Text(field.value), this);
            m_edits[field.id] = edit;
            auto* row = new QHBoxLayout;
            row->addWidget(edit);
            if (!field.unit.empty()) {
                row->addWidget(new QLabel(Text(field.unit), this));
            }
            form->addRow(Text(field.label), row);
        } else if (field.key.empty()) {
            auto* label = new QLabel(Text(field.label), this);
            label->setWordWrap(true);
            form->addRow(label);
        } else {
            auto* output = new QLabel(Text(field.value), this);
            output->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_outputs[field.id] = output;
            auto* row = new QHBoxLayout;
            row->addWidget(output, 1);
            if (!field.unit.empty()) {
                row->addWidget(new QLabel(Text(field.unit), this));
            }
            form->addRow(Text(field.label), row);
        }
    }
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch();
    for (const DialogButton& button : model.Buttons()) {
        auto* push = new QPushButton(Text(button.text), this);
        const int id = button.id;
        connect(push, &QPushButton::clicked, this, [this, id] { Press(id); });
        buttons->addWidget(push);
    }
    connect(m_refresh, &QTimer::timeout, this, [this] { Refresh(); });
    m_refresh->start(100);
}

void ModelDialog::Press(int buttonId) {
    // Edits are written in field-id order; the cancel button breaks out before any write, so a
    // cancel leaves the model's values as they were.
    for (const auto& [id, edit] : m_edits) {
        if (buttonId == DialogModel::kCancel) {
            break;
        }
        // At the first value the model rejects, its error is shown, that edit gets the focus and
        // the press is abandoned without reaching the model.
        if (const auto error = m_model.SetField(id, edit->text().toStdString())) {
            QMessageBox::warning(this, windowTitle(), Text(*error));
            edit->setFocus();
            return;
        }
    }
    m_model.Press(buttonId);
    Refresh();
    if (!m_model.IsOpen()) {
        // Ends the dialog with the model's result code.
        done(m_model.Result());
    }
}

void ModelDialog::Refresh() {
    for (const DialogField& field : m_model.Fields()) {
        if (const auto output = m_outputs.find(field.id); output != m_outputs.end()) {
            output->second->setText(Text(field.value));
        } else if (const auto edit = m_edits.find(field.id);
                   edit != m_edits.end() && !edit->second->hasFocus()) {
            edit->second->setText(Text(field.value));
        }
    }
}

} // namespace kivo
