#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace kivo {

// Writes a widget as it looks on screen (its child windows and docks included) as a PNG file,
// replacing the file only once the image is written. Returns why it failed, or nothing.
std::optional<std::string> SaveWidgetImage(QWidget& widget, const std::filesystem::path& path);

} // namespace kivo
