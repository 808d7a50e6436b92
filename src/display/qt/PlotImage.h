#pragma once

#include "display/common/PlotScene.h"

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>

namespace kivo {

class UiHost;

enum class PlotImageFormat { Png, Svg };

// The format a file name asks for by its extension (.png or .svg, any case); none for others.
std::optional<PlotImageFormat> PlotImageFormatOf(const std::filesystem::path& path);

// The scene painted on an image of its size times the device pixel ratio.
QImage RenderSceneImage(const PlotScene& scene, double devicePixelRatio = 1.0);

// Writes the scene as a PNG or SVG file, chosen by the name's extension; the file is replaced
// only once the whole image is written, and only as ExportRefusal allows (ui answers whether a
// file of another kind may go). Returns why it failed, or nothing.
std::optional<std::string> SavePlotImage(const PlotScene& scene, const std::filesystem::path& path,
                                         UiHost& ui);

} // namespace kivo
