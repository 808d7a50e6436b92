/*
 * Saves a plot scene as a PNG or SVG file, with the format chosen by the file's extension.
 * SavePlotImage checks the extension and the scene's size, then encodes in memory. PNG goes
 * through RenderSceneImage, which paints with PaintSceneOnImage on a white image. SVG goes through
 * a ScenePainter for drawings on a QSvgGenerator. The bytes then go to WriteExportFile, and each
 * failure becomes a returned message.
 */
#include "PlotImage.h"

#include "ScenePainter.h"
#include "platform/Archive.h"
#include "platform/ExportTarget.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kivo {
namespace {

QByteArray EncodePng(const PlotScene& scene) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The device pixel ratio is 1, so the PNG is the scene's size rounded up. An encoding that
    // writes nothing leaves bytes empty, and SavePlotImage reports that.
    RenderSceneImage(scene).save(&buffer, "PNG");
    return bytes;
}

QByteArray EncodeSvg(const PlotScene& scene) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // A 640.4 × 480 scene gives 641 × 480. The view box equals the size, so one scene unit is one
    // SVG unit.
    const QSize size(static_cast<int>(std::ceil(scene.width)),
                     static_cast<int>(std::ceil(scene.height)));
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QStringLiteral("KIVO LA plot"));
    QPainter painter(&generator);
    ScenePainter(SceneDevice::Drawing).Paint(painter, scene);
    // Ending the painter finishes the document into bytes before they are returned.
    painter.end();
    return bytes;
}

} // namespace

std::optional<PlotImageFormat> PlotImageFormatOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // Lower-casing lets ".PNG" match. A name without an extension gives an empty string, which
    // matches neither format.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png") {
        return PlotImageFormat::Png;
    }
    if (extension == ".svg") {
        return PlotImageFormat::Svg;
    }
    return std::nullopt;
}

QImage RenderSceneImage(const PlotScene& scene, double devicePixelRatio) {
    // A 400 × 300 scene at ratio 2 gives 800 × 600 pixels. Setting the ratio lets painting still
    // use 400 × 300 logical units.
    QImage image(static_cast<int>(std::ceil(scene.width * devicePixelRatio)),
                 static_cast<int>(std::ceil(scene.height * devicePixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A freshly made image holds undefined pixels, so it is filled to give the plot an opaque
    // white ground.
    image.fill(Qt::white);
    PaintSceneOnImage(image, scene);
    return image;
}

std::optional<std::string> SavePlotImage(const PlotScene& scene, const std::filesystem::path& path,
                                         UiHost& ui) {
    const std::optional<PlotImageFormat> format = PlotImageFormatOf(path);
    if (!format) {
        return "A plot image is saved as .png or .svg: " + path.filename().string();
    }
    // The negated test also refuses NaN sizes and any scene under one unit, which would give an
    // image or SVG of almost nothing.
    if (!(scene.width >= 1 && scene.height >= 1)) {
        return std::string("There is no plot to save.");
    }
    const QByteArray bytes = *format == PlotImageFormat::Png ? EncodePng(scene) : EncodeSvg(scene);
    if (bytes.isEmpty()) {
        return "The image could not be encoded: " + path.filename().string();
    }
    try {
        WriteExportFile(path,
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        *format == PlotImageFormat::Png ? ExportKind::Png : ExportKind::Svg, ui);
    } catch (const ArchiveException& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace kivo
