/*
 * A modal form that asks for a file path and an image size, with Browse and Size on Screen buttons
 * to fill them in. Path() adds .png when no suffix was typed, and accept() keeps the dialog open
 * until that path is non-empty and ends in .png or .svg.
 */
#include "SavePlotImageDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace kivo {
namespace {

// The spin boxes hold sizes only within 64 to 16384 pixels.
constexpr int kSmallest = 64;
constexpr int kLargest = 16384;

QSpinBox* SizeBox(int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(kSmallest, kLargest);
    // The starting size is clamped into that range, so a screen width of 0 starts the box at 64.
    box->setValue(std::clamp(value, kSmallest, kLargest));
    box->setSuffix(QStringLiteral(" px"));
    return box;
}

} // namespace

SavePlotImageDialog::SavePlotImageDialog(QSize screenSize, const QString& initialPath,
                                         QWidget* parent)
    : QDialog(parent)
    , m_screenSize(screenSize) {
    setWindowTitle(QStringLiteral("Save Plot Image"));
    m_path = new QLineEdit(initialPath, this);
    m_path->setMinimumWidth(320);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    // Without auto-default, Enter in the form triggers Save rather than Browse.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(browse);

    m_width = SizeBox(screenSize.width(), this);
    m_height = SizeBox(screenSize.height(), this);
    auto* screen = new QPushButton(QStringLiteral("Size on &Screen"), this);
    screen->setAutoDefault(false);
    connect(screen, &QPushButton::clicked, this, [this] {
        // These reset to the size given at construction, and the spin box range clamps it again.
        m_width->setValue(m_screenSize.width());
        m_height->setValue(m_screenSize.height());
    });
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_width);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), this));
    sizeRow->addWidget(m_height);
    sizeRow->addWidget(screen);
    sizeRow->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&File:"), fileRow);
    form->addRow(QStringLiteral("Si&ze:"), sizeRow);
    form->addRow(new QLabel(QStringLiteral("PNG gives pixels; SVG gives lines and text that "
                                           "stay sharp at any scale."),
                            this));
    form->addRow(buttons);
}

void SavePlotImageDialog::Browse() {
    QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save Plot Image"), m_path->text(),
                                     QStringLiteral("PNG Image (*.png);;SVG Drawing (*.svg)"));
    // An empty result means the file dialog was cancelled, so the typed path stays.
    if (!chosen.isEmpty()) {
        m_path->setText(chosen);
    }
}

QString SavePlotImageDialog::Path() const {
    QString path = m_path->text().trimmed();
    // "plot" becomes "plot.png", while "plot.jpg" keeps its suffix and is refused by accept().
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".png");
    }
    return path;
}

QSize SavePlotImageDialog::ImageSize() const {
    return {m_width->value(), m_height->value()};
}

void SavePlotImageDialog::accept() {
    const QString suffix = QFileInfo(Path()).suffix().toLower();
    // Returning without calling QDialog::accept keeps the dialog open for a correction.
    if (Path().isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Enter a file name."));
        return;
    }
    if (suffix != QStringLiteral("png") && suffix != QStringLiteral("svg")) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("A plot image is saved as .png or .svg."));
        return;
    }
    QDialog::accept();
}

} // namespace kivo
