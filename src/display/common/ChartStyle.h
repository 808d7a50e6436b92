#pragma once

#include "FontFaces.h"
#include "PlotScene.h"

// The look of the production charts and the batch report, in scene units of a printed point.
namespace kivo::chart {

inline constexpr Rgb kInk{0, 0, 0};
inline constexpr Rgb kMuted{90, 90, 90};
inline constexpr Rgb kBarFill{150, 185, 225};
inline constexpr Pen kBarPen{{60, 90, 140}, 0.5};
inline constexpr Pen kFramePen{{0, 0, 0}, 0.6};
inline constexpr Pen kLimitPen{{200, 30, 30}, 1.0};
inline constexpr Pen kMeanPen{{30, 140, 60}, 0.8};
inline constexpr Pen kControlPen{{230, 140, 0}, 0.8, PenStyle::Dot};
inline constexpr Pen kValuePen{{40, 70, 160}, 0.6};
inline constexpr Rgb kFlagFill{220, 0, 0};
inline constexpr FontSpec kTitleFont{faces::kArial, 9.0, 700};
inline constexpr FontSpec kSmallFont{faces::kArial, 7.0, 400};
inline constexpr FontSpec kBodyFont{faces::kArial, 8.5, 400};
inline constexpr FontSpec kHeadingFont{faces::kArial, 14.0, 700};

// Room the charts leave around their plots for the title and the labels.
inline constexpr double kTitleHeight = 22.0;
inline constexpr double kLeftMargin = 34.0;
inline constexpr double kRightMargin = 6.0;
inline constexpr double kBottomMargin = 14.0;

} // namespace kivo::chart
