#pragma once

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace kivo {

// Asks where to save the plot and at which size: the file (.png or .svg, chosen by name or
// with Browse...) and the width and height in pixels, the plot's size on screen to start with.
class SavePlotImageDialog final : public QDialog {
public:
    SavePlotImageDialog(QSize screenSize, const QString& initialPath, QWidget* parent);

    QString Path() const;
    QSize ImageSize() const;

    void accept() override;

private:
    void Browse();

    QSize m_screenSize;
    QLineEdit* m_path = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
};

} // namespace kivo
