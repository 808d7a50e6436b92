/*
 * Puts the core's UiHost calls onto Qt widgets. While SetScript has set a script host, most calls
 * go to it instead; status text goes to both, and the cursor, screen, repaint and bar calls always
 * go to Qt. WindowFor picks a dialog model's window by the model's dynamic type, and that window
 * opens without a nested event loop, while message boxes and file dialogs block in their own. An
 * application-wide event filter tracks whether Escape is held, so long procedures can poll
 * IsEscapeDown. Status, repaint and bar calls are skipped until SetWindow has given a main window.
 */
#include "QtUiHost.h"

#include "MainWindow.h"
#include "ModelDialog.h"
#include "app/dialogs/AppDialogs.h"
#include "dialogs/DriverEditorWindow.h"
#include "dialogs/PreferencesWindow.h"
#include "dialogs/SmallDialogs.h"
#include "platform/ScriptedUiHost.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

namespace kivo {

QtUiHost::QtUiHost() {
    // Filtering at the application level sees the key events of every window, so Escape is tracked
    // whichever window has focus; the destructor removes the filter again.
    qApp->installEventFilter(this);
}

QtUiHost::~QtUiHost() {
    qApp->removeEventFilter(this);
}

bool QtUiHost::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeated events are ignored, so only the real press sets the flag and only the real
        // release clears it; a held key keeps it true.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
            m_escapeDown = event->type() == QEvent::KeyPress;
        }
    }
    // The event is passed on and never consumed, so dialogs still get their own Escape.
    return QObject::eventFilter(watched, event);
}

namespace {

// The window laid out for a dialog model; a plain form for the measurement dialogs.
QDialog* WindowFor(DialogModel& dialog, QWidget* parent) {
    // The first matching cast wins; a model of none of these types gets the generic ModelDialog
    // form.
    if (auto* preferences = dynamic_cast<CLA_Preferences*>(&dialog)) {
        return new PreferencesWindow(*preferences, parent);
    }
    if (auto* duty = dynamic_cast<CDutyCycle*>(&dialog)) {
        return new DutyCycleWindow(*duty, parent);
    }
    if (auto* user = dynamic_cast<CUserInfoDlg*>(&dialog)) {
        return new UserInformationWindow(*user, parent);
    }
    if (auto* devices = dynamic_cast<CAudioDeviceSelection*>(&dialog)) {
        return new AudioDeviceWindow(*devices, parent);
    }
    if (auto* simulated = dynamic_cast<SimulatedDeviceDialog*>(&dialog)) {
        return new SimulatedDeviceWindow(*simulated, parent);
    }
    if (auto* driver = dynamic_cast<CDbEdSht*>(&dialog)) {
        return new DriverEditorWindow(*driver, parent);
    }
    return new ModelDialog(dialog, parent);
}

} // namespace

bool QtUiHost::IsEscapeDown() {
    // A running script can report Escape as well as the keyboard.
    return m_escapeDown || (m_script != nullptr && m_script->IsEscapeDown());
}

void QtUiHost::OpenDialog(DialogModel& dialog) {
    if (m_script != nullptr) {
        m_script->OpenDialog(dialog);
        return;
    }
    // Window-modal without a nested event loop: a procedure that goes on from a button of the
    // dialog (the next unit of a production test) must not pile loops up.
    dialog.MarkOpen();
    QDialog* window = WindowFor(dialog, m_window);
    // Nothing keeps the window pointer, so the window deletes itself on close; open() shows it
    // window-modal and returns at once.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

bool QtUiHost::ConfirmReplace(std::string_view question) {
    if (m_script != nullptr) {
        return m_script->ConfirmReplace(question);
    }
    return QMessageBox::question(
               m_window, QStringLiteral("KIVO LA"),
               QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

DialogAnswer QtUiHost::ShowMessage(std::string_view text, MessageButtons buttons, MessageIcon icon,
                                   DialogAnswer defaultButton) {
    if (m_script != nullptr) {
        return m_script->ShowMessage(text, buttons, icon, defaultButton);
    }
    QMessageBox box(m_window);
    box.setWindowTitle(QStringLiteral("KIVO LA"));
    // Trimming drops leading and trailing blank lines from the core's text so they do not pad the
    // box.
    box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed());
    switch (icon) {
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::None:
        break;
    }
    QPushButton* simulate = nullptr;
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(defaultButton == DialogAnswer::Ok ? QMessageBox::Ok
                                                               : QMessageBox::Cancel);
        break;
    case MessageButtons::OkOrSimulate:
        box.setStandardButtons(QMessageBox::Ok);
        // The extra button has ActionRole, so exec() does not return a standard button for it; it
        // is recognised afterwards through clickedButton().
        simulate = box.addButton(QStringLiteral("Use the &Simulated Jig"), QMessageBox::ActionRole);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel and No map to themselves and any other default, such as Ok, falls back to Yes.
        box.setDefaultButton(defaultButton == DialogAnswer::Cancel ? QMessageBox::Cancel
                             : defaultButton == DialogAnswer::No   ? QMessageBox::No
                                                                   : QMessageBox::Yes);
        break;
    }
    // exec() blocks in a nested event loop until a button, Escape or the close box ends the box.
    const int chosen = box.exec();
    if (simulate != nullptr && box.clickedButton() == simulate) {
        return DialogAnswer::Simulate;
    }
    switch (chosen) {
    case QMessageBox::Ok:
        return DialogAnswer::Ok;
    case QMessageBox::Yes:
        return DialogAnswer::Yes;
    case QMessageBox::No:
        return DialogAnswer::No;
    // Escape, the close box and any value not listed here count as Cancel.
    default:
        return DialogAnswer::Cancel;
    }
}

UiHost::ScreenSize QtUiHost::Screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        // Without a primary screen the size is a default-constructed ScreenSize.
        return {};
    }
    return {screen->size().width(), screen->size().height()};
}

void QtUiHost::SetStatusText(std::string_view text) {
    if (m_script != nullptr) {
        // No return here: the text reaches the script and the status pane both.
        m_script->SetStatusText(text);
    }
    if (m_window != nullptr) {
        m_window->SetStatusText(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void QtUiHost::BeginWaitCursor() {
    // Qt stacks override cursors, so each BeginWaitCursor needs its own EndWaitCursor to bring the
    // normal cursor back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUiHost::EndWaitCursor() {
    QApplication::restoreOverrideCursor();
}

QString QtUiHost::QtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
    QStringList filters;
    // Parts are taken in pairs and an odd last part is ignored; "Text (*.txt)|*.txt;*.log||"
    // splits into two parts and becomes "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // A trailing parenthesis is stripped from the description so the one rebuilt from the
        // pattern part is not doubled.
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
        const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> QtUiHost::ChooseFile(const FileDialogRequest& request) {
    if (m_script != nullptr) {
        return m_script->ChooseFile(request);
    }
    const QString filter = QtFilter(request.filter);
    const QString initial = QString::fromStdString(request.initialName);
    QString path;
    if (request.kind == FileDialogKind::Open) {
        path = QFileDialog::getOpenFileName(m_window, QString(), initial, filter);
    } else {
        path = QFileDialog::getSaveFileName(m_window, QString(), initial, filter);
        // The default extension is added only when the user typed none: "notes" with "txt" becomes
        // "notes.txt", while "notes.csv" stays as it is.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() &&
            !request.defaultExtension.empty()) {
            QString extension = QString::fromStdString(request.defaultExtension);
            if (!extension.startsWith('.')) {
                extension.prepend('.');
            }
            path += extension;
        }
    }
    // A cancelled dialog returns an empty path, which becomes nullopt.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toStdString();
}

void QtUiHost::RequestRepaint(bool erase) {
    if (m_window != nullptr) {
        m_window->RepaintView(erase);
    }
}

void QtUiHost::RequestBarRefresh(DialogBar bar) {
    if (m_window != nullptr) {
        m_window->RefreshBar(bar);
    }
}

void QtUiHost::SetBarVisible(DialogBar bar, bool visible) {
    if (m_window != nullptr) {
        m_window->SetBarVisible(bar, visible);
    }
}

} // namespace kivo
