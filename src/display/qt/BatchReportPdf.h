#pragma once

#include "display/common/PlotScene.h"

#include <QByteArray>
#include <QRectF>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace kivo {

class UiHost;

// Paints one page of a batch report (or any production chart scene) onto target with one scale
// for both axes, the scene's width across target's.
void PaintChartScene(QPainter& painter, const PlotScene& scene, const QRectF& target);

// The pages as a PDF document on A4 portrait with the report's margins: vector graphics and real
// text, one scene per page. Empty when the document could not be made.
QByteArray BatchReportPdf(const std::vector<PlotScene>& pages);

// Writes BatchReportPdf to path as the exports write files (ExportRefusal, then atomically);
// returns why it could not.
std::optional<std::string> WriteBatchReportPdf(const std::vector<PlotScene>& pages,
                                               const std::filesystem::path& path, UiHost& ui);

} // namespace kivo
