/*
 * Starts the GUI program. It reads the simulation and audio settings from the raw arguments, sets
 * the application identity, parses the remaining options, and builds the app core on a Qt event
 * loop and UI host. It then runs start-up directly or leaves it to a bench script. The main window
 * is built and handed to the UI host before InitInstance runs. After the event loop ends,
 * ExitInstance runs before the window is detached from the host.
 */
#include "GuiScriptSession.h"
#include "MainWindow.h"
#include "QtEventLoop.h"
#include "QtUiHost.h"
#include "app/AudioOptions.h"
#include "app/CApp.h"
#include "platform/SettingsLocation.h"
#include "ui/production/ProductionWindows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::vector<std::string> args;
    for (const QString& argument : QCoreApplication::arguments()) {
        args.push_back(argument.toStdString());
    }
    kivo::AudioSetup audio;
    std::optional<kivo::sim::Population> line;
    // A PresetError from either reader is shown in a box, and the program exits with status 2
    // before any window is made.
    try {
        line = kivo::TakeSimulatedLine(args);
        audio = kivo::AudioSetupFromArguments(args);
    } catch (const kivo::sim::PresetError& error) {
        QMessageBox::critical(nullptr, QStringLiteral("KIVO LA"),
                              QString::fromStdString(error.what()));
        return 2;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    QCoreApplication::setApplicationName(QStringLiteral("KIVO LA"));
    // Ties the window to the installed desktop entry (Wayland app id) and takes the installed
    // icon; both are harmless when the program runs from its build folder.
    QGuiApplication::setDesktopFileName(QStringLiteral("kivo-la"));
    // The themed icon named kivo-la is used when the desktop theme has one; otherwise the bundled
    // SVG resource is used.
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral("kivo-la"), QIcon(QStringLiteral(":/kivo-la/packaging/kivo-la.svg"))));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KIVO LA loudspeaker test system"));
    parser.addHelpOption();
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
                                            QStringLiteral("Use FILE as the settings file."),
                                            QStringLiteral("FILE"));
    parser.addOption(settingsOption);
    const QCommandLineOption scriptOption(
        QStringLiteral("script"),
        QStringLiteral("Run the bench script FILE in the window after start-up (the script "
                       "language of kivo-la-cli script; a \"quit\" line closes the program)."),
        QStringLiteral("FILE"));
    parser.addOption(scriptOption);
    // This flag is never read through the parser here. It is declared so that process() accepts it
    // instead of stopping on an unknown option.
    parser.addOption(QCommandLineOption(
        QStringLiteral("simulate"),
        QStringLiteral("Use the simulated jig, with the device of PRESET.json if given (a "
                       "population preset puts each serial's unit of its line on the jig in "
                       "production mode).")));
    parser.addPositionalArgument(QStringLiteral("project"),
                                 QStringLiteral("A project file (.laz) to open."),
                                 QStringLiteral("[project]"));
    // The parser gets the same argument list as the readers above. process() handles --help
    // itself, and it exits on unknown options.
    QStringList remaining;
    for (const std::string& argument : args) {
        remaining << QString::fromStdString(argument);
    }
    parser.process(remaining);

    // Without --settings, the default settings location is used.
    const kivo::SettingsLocation settings =
        parser.isSet(settingsOption)
            ? kivo::SettingsLocation(parser.value(settingsOption).toStdString())
            : kivo::DefaultSettingsLocation();
    kivo::QtEventLoop loop;
    kivo::QtUiHost ui;
    kivo::CApp app(ui, loop, settings, std::move(audio));
    // A non-empty refusal stops the program with status 2 before the main window is made.
    if (!app.Properties().Refusal().empty()) {
        QMessageBox::critical(nullptr, QStringLiteral("KIVO LA"),
                              QString::fromStdString(app.Properties().Refusal()));
        return 2;
    }
    kivo::MainWindow window(app);
    window.Production().SetSimulatedLine(std::move(line));
    ui.SetWindow(&window);
    const QString project = parser.positionalArguments().isEmpty()
                                ? QString()
                                : parser.positionalArguments().constFirst();
    // project is copied into the lambda, while app is held by reference; app lives until main
    // returns, after every call.
    const auto startUp = [&app, project] {
        app.InitInstance();
        if (!project.isEmpty()) {
            app.Project().Open(project.toStdString());
        }
    };
    if (parser.isSet(scriptOption)) {
        window.show();
        // The script answers the questions of start-up too (no jig found, say): it starts the
        // program after its leading answer lines.
        const std::filesystem::path script = parser.value(scriptOption).toStdString();
        // The zero-delay timer runs once the event loop is going and the window is shown. When
        // RunScriptInWindow returns a status, exit() makes exec() return it. When it returns no
        // status, the program stays open.
        QTimer::singleShot(0, &window, [&app, &ui, &window, script, startUp] {
            if (const std::optional<int> status =
                    kivo::RunScriptInWindow(app, ui, window, script, startUp)) {
                QCoreApplication::exit(*status);
            }
        });
    } else {
        startUp();
        window.show();
    }
    const int result = QApplication::exec();
    app.ExitInstance();
    // The window is detached from ui before the window, declared later, is destroyed at the end of
    // main.
    ui.SetWindow(nullptr);
    return result;
}
