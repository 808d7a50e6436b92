#pragma once

#include "display/plot/PlotColumns.h"

#include <functional>
#include <string>
#include <vector>

namespace kivo {

class CAppDoc;
class CommandTable;
class FreeAirParameters;
class UiHost;
struct AppState;
struct ViewState;

// Impedance data exchanged as text: import (33200) of text and ".zma" files onto the
// Workbench, followed by the free-air parameter extraction as after a sweep, and the exports
// of the Workbench curve as KIVO text or ".zma" (33201) and as CLIO text (33425). UI thread.
class ImpedanceExchange {
public:
    // The points the impedance plot draws now; the exports write them.
    using PlotPoints = std::function<std::vector<PlotColumn>()>;

    ImpedanceExchange(AppState& state, ViewState& view, UiHost& ui, CAppDoc& document,
                      FreeAirParameters& freeAir, PlotPoints plotPoints);

    void Register(CommandTable& commands);
    void SetPlotPoints(PlotPoints plotPoints) { m_plotPoints = std::move(plotPoints); }

    // The commands: each asks for the file first.
    void Import();
    void ExportKivo();
    void ExportClio();

    // The work after the file dialog; false after a failure, which has been shown.
    bool ImportFile(const std::string& path);
    bool WriteKivo(const std::string& path);
    bool WriteClio(const std::string& path);

private:
    bool Write(const std::string& path, const std::string& text);

    AppState& m_state;
    ViewState& m_view;
    UiHost& m_ui;
    CAppDoc& m_document;
    FreeAirParameters& m_freeAir;
    PlotPoints m_plotPoints;
};

// The points of the impedance plot in a window of the default size, for the programs without
// one: the plot as a 915-pixel-wide client area lays it out between the frequency limits.
std::vector<PlotColumn> DefaultPlotPoints(const AppState& state, const CAppDoc& document);

} // namespace kivo
