/*
 * Lays out the Preferences dialog as two columns of titled groups, with the buttons from Buttons()
 * below. Each control is made by a BoundDialog helper (Check, Edit or Radio) from a string key
 * that ties it to a field of the CLA_Preferences model passed to the base class. Radio buttons
 * that share a key, such as "le-frequency", each carry their own value string, such as "1k" or
 * "10k". The constructor only builds and arranges widgets and reads or writes no value itself.
 */
#include "PreferencesWindow.h"

#include "app/dialogs/PreferencesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kivo {
namespace {

// The box takes parent as its parent. The layout reparents each given widget into the box, in list
// order, top to bottom.
QGroupBox* Group(const QString& title, std::initializer_list<QWidget*> widgets, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    return group;
}

} // namespace

PreferencesWindow::PreferencesWindow(CLA_Preferences& model, QWidget* parent)
    : BoundDialog(model, parent) {
    // columns has no widget yet and is owned by the dialog's layout once it is added there at the
    // end.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    left->addWidget(Group(QStringLiteral("Printing"),
                          {Check("print-in-color", QStringLiteral("Print in &Color")),
                           Check("print-bold", QStringLiteral("Print &Bold Plots"))},
                          this));
    left->addWidget(Group(QStringLiteral("Display"),
                          {Check("display-bold", QStringLiteral("&Display Bold Plots")),
                           Check("auto-ranging", QStringLiteral("&Auto Ranging"))},
                          this));
    left->addWidget(Group(QStringLiteral("Metric or English Units"),
                          {Check("metric-units", QStringLiteral("Use &Metric Units")),
                           Check("metric-volumes", QStringLiteral("Use Metric &Volumes"))},
                          this));
    left->addWidget(Group(QStringLiteral("Parameter Test Procedure"),
                          {Check("skip-connect", QStringLiteral("S&kip Initial Connect Dlg"))},
                          this));

    // A grid instead of Group, so the R(e) row can hold label, edit and unit side by side while
    // the check box spans all three columns of row 0.
    auto* extraction = new QGroupBox(QStringLiteral("Parameter Extraction"), this);
    auto* extractionLayout = new QGridLayout(extraction);
    extractionLayout->addWidget(
        Check("fitted-parameters", QStringLiteral("Use the Model &Fit's Parameters")), 0, 0, 1, 3);
    QLineEdit* measuredRe = Edit("measured-re");
    measuredRe->setMaximumWidth(80);
    measuredRe->setToolTip(QStringLiteral("R(e) measured with an ohmmeter; 0 to estimate it"));
    auto* reLabel = new QLabel(QStringLiteral("Measured &R(e):"), extraction);
    // The buddy lets the label's Alt+R mnemonic move focus to the edit.
    reLabel->setBuddy(measuredRe);
    extractionLayout->addWidget(reLabel, 1, 0);
    extractionLayout->addWidget(measuredRe, 1, 1);
    extractionLayout->addWidget(new QLabel(QStringLiteral("Ohms"), extraction), 1, 2);
    left->addWidget(extraction);
    // The stretch keeps this column's groups at the top when the other column is taller.
    left->addStretch();

    right->addWidget(Group(QStringLiteral("L(e) Frequency"),
                           {Radio("le-frequency", "1k", QStringLiteral("Show Le at &1 kHz")),
                            Radio("le-frequency", "10k", QStringLiteral("Show Le at 1&0 kHz"))},
                           this));
    right->addWidget(
        Group(QStringLiteral("SPL Units Selection"),
              {Radio("spl-reference", "1w", QStringLiteral("SPL at 1 &Watt/1m")),
               Radio("spl-reference", "2.83v", QStringLiteral("SPL at &2.83 Vrms/1m"))},
              this));
    right->addWidget(Group(QStringLiteral("Impedance Scale"),
                           {Radio("impedance-scale", "linear", QStringLiteral("&Linear Impedance")),
                            Radio("impedance-scale", "log", QStringLiteral("L&og Impedance"))},
                           this));
    // The three digit choices sit in one row, bound under the key "digits" with the values "3",
    // "4" and "5".
    auto* digits = new QGroupBox(QStringLiteral("Significant Digits to Display"), this);
    auto* digitsLayout = new QHBoxLayout(digits);
    digitsLayout->addWidget(Radio("digits", "3", QStringLiteral("&3")));
    digitsLayout->addWidget(Radio("digits", "4", QStringLiteral("&4")));
    digitsLayout->addWidget(Radio("digits", "5", QStringLiteral("&5")));
    digitsLayout->addStretch();
    right->addWidget(digits);
    right->addStretch();

    // Setting this layout on the dialog adopts both column layouts and the button box.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(Buttons());
}

} // namespace kivo
