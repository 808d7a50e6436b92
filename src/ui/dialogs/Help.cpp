/*
 * Builds the About text from the version string, the running Qt version and the audio library's
 * version. It also shows the bundled user's guide in one non-modal window, which is reused for as
 * long as it exists.
 */
#include "Help.h"

#include "audio/PortAudioHost.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtGlobal>

namespace kivo {

std::string AboutText() {
    return std::string("KIVO LA ") + KIVO_VERSION +
           "\n\nA loudspeaker test instrument: impedance, driver parameters, production and "
           "large-signal tests with a USB-codec test jig.\n\nQt " +
           qVersion() + ", " + AudioLibraryVersion();
}

void ShowUsersGuide(QWidget* parent) {
    // QPointer resets itself to null when its window is deleted, and WA_DeleteOnClose deletes the
    // window on close, so the next call builds a fresh one.
    static QPointer<QDialog> open;
    if (open == nullptr) {
        auto* window = new QDialog(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("KIVO LA User's Guide"));
        auto* text = new QTextBrowser(window);
        text->setObjectName(QStringLiteral("guide"));
        text->setOpenExternalLinks(true);
        QFile guide(QStringLiteral(":/kivo-la/README.md"));
        // If the resource can't be opened, the browser stays empty and no error is shown.
        if (guide.open(QIODevice::ReadOnly)) {
            text->setMarkdown(QString::fromUtf8(guide.readAll()));
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
        auto* layout = new QVBoxLayout(window);
        layout->addWidget(text);
        layout->addWidget(buttons);
        window->resize(760, 640);
        open = window;
    }
    // These three calls also bring an already open guide back to the front.
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace kivo
