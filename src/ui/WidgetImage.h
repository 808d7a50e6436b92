#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace kivo {

class UiHost;

// Writes a widget as it looks on screen (its child windows and docks included) as a PNG file,
// replacing the file only once the image is written, and only as ExportRefusal allows. Returns
// why it failed, or nothing.
std::optional<std::string> SaveWidgetImage(QWidget& widget, const std::filesystem::path& path,
                                           UiHost& ui);

} // namespace kivo
