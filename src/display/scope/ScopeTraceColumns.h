#pragma once

#include "display/common/PlotScene.h"

#include <vector>

namespace kivo {

// Gathers the points of one trace, fed in order of increasing x, into pixel columns (the whole
// scene units x falls in), so that a trace gives at most two points per column however many
// samples it holds:
//  - a column holding one sample keeps it where it is: a vertex of the line, or a dot;
//  - a column holding several becomes a vertical line at the column's left edge from the
//    minimum to the maximum: in line mode two vertices, the extreme reached first before the
//    other, so that the line goes on from where the signal went; otherwise a separate segment.
// Columns are fixed by x, not by the first point, so a sample always joins the same neighbours.
class ScopeTraceColumns {
public:
    // Output: line vertices (line mode), segment end points in pairs and dot centres (dot mode).
    // The vectors are appended to, never cleared.
    ScopeTraceColumns(bool lineMode, std::vector<PointF>& line, std::vector<PointF>& segments,
                      std::vector<PointF>& dots);

    // Inline: a slow time base feeds hundreds of thousands of points per trace.
    void Add(double x, double y) {
        if (m_count > 0 && x < m_columnEnd) {
            // Selects rather than branches: a signal's samples rise and fall unpredictably.
            const bool lower = y < m_min;
            const bool higher = y > m_max;
            m_min = lower ? y : m_min;
            m_max = higher ? y : m_max;
            // Which extreme was reached last decides the order of the column's two points.
            m_minFirst = higher || (m_minFirst && !lower);
            ++m_count;
            return;
        }
        Start(x, y);
    }
    // Writes the last column; call once after the last point.
    void Finish();

private:
    void Start(double x, double y);
    void Flush();

    bool m_lineMode;
    std::vector<PointF>& m_line;
    std::vector<PointF>& m_segments;
    std::vector<PointF>& m_dots;
    double m_column = 0.0;
    double m_columnEnd = 0.0;
    int m_count = 0;
    PointF m_first;
    double m_min = 0.0;
    double m_max = 0.0;
    bool m_minFirst = false; // the minimum was reached before the maximum
};

} // namespace kivo
