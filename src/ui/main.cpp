#include "MainWindow.h"
#include "QtEventLoop.h"
#include "QtUiHost.h"
#include "app/CApp.h"
#include "platform/SettingsLocation.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    QCoreApplication::setApplicationName(QStringLiteral("KIVO LA"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KIVO LA loudspeaker test system"));
    parser.addHelpOption();
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
                                            QStringLiteral("Use FILE as the settings file."),
                                            QStringLiteral("FILE"));
    parser.addOption(settingsOption);
    parser.process(application);

    const std::filesystem::path settings =
        parser.isSet(settingsOption)
            ? std::filesystem::path(parser.value(settingsOption).toStdString())
            : kivo::DefaultSettingsPath();
    kivo::QtEventLoop loop;
    kivo::QtUiHost ui;
    kivo::CApp app(ui, loop, settings);
    kivo::MainWindow window(app);
    ui.SetWindow(&window);
    app.InitInstance();
    window.show();
    const int result = QApplication::exec();
    app.ExitInstance();
    ui.SetWindow(nullptr);
    return result;
}
