/*
 * Builds four small BoundDialog windows: a duty-cycle edit, the six user-information lines, the
 * audio input and output device lists, and a list of simulated-device presets. Edits are bound by
 * key through Edit. The lists are QListWidgets wired by ChoiceList, which preselects the entry
 * matching the model's stored value and sends each newly chosen entry's text to the model through
 * SetField under a numeric field id. The preset window also accepts on a double-click and adds an
 * "other" button.
 */
#include "SmallDialogs.h"

#include "app/dialogs/AudioDeviceDialog.h"
#include "app/dialogs/DutyCycleDialog.h"
#include "app/dialogs/SimulatedDeviceDialog.h"
#include "app/dialogs/UserInformationDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace kivo {

DutyCycleWindow::DutyCycleWindow(CDutyCycle& model, QWidget* parent)
    : BoundDialog(model, parent) {
    QLineEdit* duty = Edit("duty-cycle");
    duty->setMaximumWidth(80);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Square Wave &Duty Cycle:"), this);
    label->setBuddy(duty);
    row->addWidget(label);
    row->addWidget(duty);
    row->addWidget(new QLabel(QStringLiteral("%"), this));
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("Note: A normal square wave is 50%"), this));
    layout->addWidget(Buttons());
    // Focus and selection are set after layout, so typing replaces the current value at once.
    duty->setFocus();
    duty->selectAll();
}

UserInformationWindow::UserInformationWindow(CUserInfoDlg& model, QWidget* parent)
    : BoundDialog(model, parent) {
    auto* form = new QFormLayout;
    // Key and label pairs. addRow with a label string creates a label whose & mnemonic moves focus
    // to the row's edit.
    const std::pair<const char*, const char*> lines[] = {
        {"name", "&Name:"},       {"title", "&Title:"},           {"company", "&Company:"},
        {"address", "&Address:"}, {"city", "C&ity, State, Zip:"}, {"phone", "&Phone:"},
    };
    for (const auto& [key, label] : lines) {
        QLineEdit* edit = Edit(key);
        edit->setMinimumWidth(300);
        // Each line takes at most 200 characters.
        edit->setMaxLength(200);
        form->addRow(QString::fromLatin1(label), edit);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Printed in the title block of every report."), this));
    layout->addLayout(form);
    layout->addWidget(Buttons());
}

namespace {

// A list of choices bound to a line of the model by the chosen entry's text.
QListWidget* ChoiceList(DialogModel& model, int fieldId, const QStringList& entries,
                        const QString& current, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->addItems(entries);
    // The match must be exact, so an empty or unknown current value leaves no entry selected.
    const QList<QListWidgetItem*> found = list->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty()) {
        list->setCurrentItem(found.front());
    }
    // Connected only after the preselection, so the initial selection is not written back. The
    // lambda holds model by reference, so the model must outlive the list. The connection ends
    // when parent is destroyed. Empty text is ignored.
    QObject::connect(list, &QListWidget::currentTextChanged, parent,
                     [&model, fieldId](const QString& text) {
                         if (!text.isEmpty()) {
                             model.SetField(fieldId, text.toStdString());
                         }
                     });
    return list;
}

QStringList Names(const std::vector<AudioDeviceChoice>& choices) {
    QStringList names;
    for (const AudioDeviceChoice& choice : choices) {
        names << QString::fromStdString(choice.name);
    }
    return names;
}

} // namespace

AudioDeviceWindow::AudioDeviceWindow(CAudioDeviceSelection& model, QWidget* parent)
    : BoundDialog(model, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Select the PC Audio Devices to be used for Input and Output"), this));
    // Each entry holds the group title, the field id given to SetField, the choices shown, and the
    // stored value used to preselect one of them.
    const std::tuple<const char*, int, std::vector<AudioDeviceChoice>, std::string> lists[] = {
        {"Audio Input Device Selection", CAudioDeviceSelection::kInputList, model.InputChoices(),
         model.FieldValue("input")},
        {"Audio Output Device Selection", CAudioDeviceSelection::kOutputList, model.OutputChoices(),
         model.FieldValue("output")},
    };
    for (const auto& [title, id, choices, current] : lists) {
        auto* group = new QGroupBox(QString::fromLatin1(title), this);
        auto* groupLayout = new QVBoxLayout(group);
        QListWidget* list =
            ChoiceList(model, id, Names(choices), QString::fromStdString(current), this);
        // The object name follows the field id: "input" for the input list, "output" for the
        // other.
        list->setObjectName(id == CAudioDeviceSelection::kInputList ? QStringLiteral("input")
                                                                    : QStringLiteral("output"));
        list->setMinimumWidth(380);
        groupLayout->addWidget(list);
        layout->addWidget(group);
    }
    layout->addWidget(Buttons());
}

SimulatedDeviceWindow::SimulatedDeviceWindow(SimulatedDeviceDialog& model, QWidget* parent)
    : BoundDialog(model, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("The device on the simulated jig's test leads:"), this));
    QStringList names;
    QString current;
    // The model stores a preset's file name while the list shows display names. The loop finds the
    // name whose file's last path part equals the stored value; if several match, the last one
    // wins, and if none match, nothing is preselected.
    const std::string chosen = model.FieldValue("preset");
    for (const PresetChoice& choice : model.Choices()) {
        const QString name = QString::fromStdString(choice.name);
        names << name;
        if (choice.file.filename() == chosen) {
            current = name;
        }
    }
    QListWidget* list = ChoiceList(model, SimulatedDeviceDialog::kPresetList, names, current, this);
    list->setObjectName(QStringLiteral("preset"));
    list->setMinimumSize(340, 260);
    // A double-click on an entry acts as pressing OK.
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { Press(DialogModel::kOk); });
    layout->addWidget(list);
    // Adds a button keyed "other" to the standard ones.
    layout->addWidget(Buttons({"other"}));
}

} // namespace kivo
