#pragma once

#include <cstddef>

namespace kivo {

// The pan commands move the trace along the ring by a step that follows the time base:
// d = 15 x ms per division, truncated to an even number of ring positions, at least 2.
long ScopePanStep(double msPerDivision);

// The furthest trace start that panning right reaches: 262144 - d, or 65536 - d while no more
// than one sample has been captured.
long ScopePanLimit(double msPerDivision, std::size_t samplesCaptured);

// The pan offset after command 33198 (Alt+Left): the trace start moves back by d but never
// before ring position 2. traceStart is the start of the trace last drawn
// (ScopeScene::traceStart), which the pan offset is part of.
long ScopePanLeft(long panOffset, long traceStart, double msPerDivision);

// The pan offset after command 33199 (Alt+Right): the trace start moves on by d, up to
// ScopePanLimit; a start already beyond the limit stays where it is.
long ScopePanRight(long panOffset, long traceStart, double msPerDivision,
                   std::size_t samplesCaptured);

} // namespace kivo
