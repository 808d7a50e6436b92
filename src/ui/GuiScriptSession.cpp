#include "GuiScriptSession.h"

#include "MainWindow.h"
#include "PlotView.h"
#include "PrintCommands.h"
#include "QtUiHost.h"
#include "WidgetImage.h"
#include "app/CApp.h"
#include "platform/FileSource.h"
#include "script/ScriptRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <utility>

namespace kivo {

GuiScriptSession::GuiScriptSession(CApp& app, QtUiHost& ui, MainWindow& window,
                                   std::function<void()> startUp)
    : m_app(app)
    , m_ui(ui)
    , m_window(window)
    , m_startUp(std::move(startUp)) {
    m_script.SetMessageListener(
        [](const ShownMessage& message) { std::cerr << "kivo-la: " << message.text << '\n'; });
    m_ui.SetScript(&m_script);
}

GuiScriptSession::~GuiScriptSession() {
    m_ui.SetScript(nullptr);
}

std::optional<std::string> GuiScriptSession::StartUp() {
    if (!m_startUp) {
        return std::nullopt;
    }
    const std::size_t unanswered = m_script.UnansweredQuestions().size();
    std::exchange(m_startUp, nullptr)();
    // A question at start-up that the script did not answer would otherwise have been taken
    // as OK: the script is not what its writer meant to run.
    if (m_script.UnansweredQuestions().size() > unanswered) {
        // Named by its first line of text.
        const std::string& question = m_script.UnansweredQuestions()[unanswered];
        const std::size_t start = std::min(question.find_first_not_of("\r\n "), question.size());
        const std::string firstLine =
            question.substr(start, question.find_first_of("\r\n", start) - start);
        return "The script has no answer for the question asked at start-up: \"" + firstLine +
               "\" (write an answer line, such as \"answer simulate\", before the first other "
               "line)";
    }
    return std::nullopt;
}

bool GuiScriptSession::RunUntilIdle(std::chrono::milliseconds timeout) {
    // A dialog that opens on the way waits for its buttons: the script goes on with them.
    const int dialogs = m_script.DialogsOpened();
    const auto idle = [this, dialogs] {
        return !m_app.IsBusy() ||
               (m_script.DialogsOpened() > dialogs && m_script.TopDialog() != nullptr);
    };
    const QDeadlineTimer deadline(timeout);
    if (idle()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (idle() || deadline.hasExpired()) {
            loop.quit();
        }
    });
    poll.start(10);
    loop.exec();
    return idle();
}

void GuiScriptSession::RunFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

std::optional<std::string> GuiScriptSession::SavePlotImage(const std::filesystem::path& path) {
    PlotView* view = m_window.View();
    return view->SaveImage(path, view->size());
}

std::optional<std::string> GuiScriptSession::SaveWindowImage(const std::filesystem::path& path) {
    // Paints that are due first: a plot that scales itself shows its scales in the bars after.
    QCoreApplication::processEvents();
    m_window.UpdateIdle();
    QCoreApplication::processEvents();
    return SaveWidgetImage(m_window, path, m_ui);
}

std::optional<std::string>
GuiScriptSession::WriteReport(const std::filesystem::path& path,
                              std::optional<PageOrientation> orientation) {
    return m_window.Printing().ExportPdf(path, orientation);
}

std::optional<int> RunScriptInWindow(CApp& app, QtUiHost& ui, MainWindow& window,
                                     const std::filesystem::path& path,
                                     std::function<void()> startUp) {
    // Read twice, line by line: first for a "quit" line, which makes the run unattended.
    bool unattended = false;
    std::unique_ptr<FileSource> script;
    try {
        FileSource scan(path);
        unattended = script::HasQuitLine(scan);
        script = std::make_unique<FileSource>(path);
    } catch (const std::exception& error) {
        std::cerr << "kivo-la: could not read the script: " << error.what() << '\n';
        return 2;
    }
    std::ostringstream errors;
    GuiScriptSession session(app, ui, window, std::move(startUp));
    const script::ScriptOutcome outcome = script::RunScript(session, *script, std::cout, errors);
    std::cerr << errors.str();
    if (outcome == script::ScriptOutcome::Quit) {
        // Closing asks about unsaved changes as it asks the user; the script's answers count.
        if (window.close()) {
            return 0;
        }
        std::cerr << "kivo-la: the window stayed open: the project has unsaved changes\n";
        return 1;
    }
    if (outcome == script::ScriptOutcome::Failed) {
        if (unattended) {
            return 1;
        }
        QMessageBox::critical(&window, QStringLiteral("KIVO LA"),
                              QString::fromStdString(errors.str()).trimmed());
    }
    return std::nullopt;
}

} // namespace kivo
