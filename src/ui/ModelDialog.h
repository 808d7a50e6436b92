#pragma once

#include "platform/DialogModel.h"

#include <QDialog>

#include <map>

class QLabel;
class QLineEdit;
class QTimer;

namespace kivo {

// A window for a dialog model: its lines as a form (edits where the model takes input), its
// buttons in a row. Edits are handed to the model before a button press; results the model
// fills in while a measurement runs are picked up on a short timer.
class ModelDialog final : public QDialog {
public:
    ModelDialog(DialogModel& model, QWidget* parent);

protected:
    // Escape and the window's close box act as the dialog's Cancel or Close button.
    void reject() override { Press(DialogModel::kCancel); }

private:
    void Press(int buttonId);
    void Refresh();

    DialogModel& m_model;
    std::map<int, QLabel*> m_outputs;
    std::map<int, QLineEdit*> m_edits;
    QTimer* m_refresh;
};

} // namespace kivo
