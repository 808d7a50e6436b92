/*
 * Saves a widget's grabbed image as PNG through WriteExportFile. The extension is checked first,
 * then the image is encoded into memory, and only then is it handed on to be written. Each failure
 * comes back as a message, and nullopt means the file was written.
 */
#include "WidgetImage.h"

#include "platform/Archive.h"
#include "platform/ExportTarget.h"

#include <QBuffer>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cctype>

namespace kivo {

std::optional<std::string> SaveWidgetImage(QWidget& widget, const std::filesystem::path& path,
                                           UiHost& ui) {
    std::string extension = path.extension().string();
    // Lowercasing lets ".PNG" pass the check as well.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png") {
        return "A window image is saved as .png: " + path.filename().string();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into a memory buffer means a failed grab or encoding returns before anything
    // reaches the file.
    if (!widget.grab().save(&buffer, "PNG")) {
        return "The window image could not be made: " + path.filename().string();
    }
    try {
        WriteExportFile(path,
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        ExportKind::Png, ui);
    } catch (const ArchiveException& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace kivo
