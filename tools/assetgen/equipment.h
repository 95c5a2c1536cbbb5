// Equipment pictures: one little icon per item, named like "hoe_iron" (item family, then skin),
// with the level badge. The board shows them at 80x80; the collection panel shows a framed
// 120x120 card of the same drawing.
#pragma once

#include <string>

#include "canvas.h"

namespace ag {

constexpr int kEquipSize = 80;
constexpr int kCardSize = 120;

/// The board picture of the item for a tile of the given level (1-based).
Canvas EquipmentPicture(const std::string& icon, int level);
/// The collection card of the same item.
Canvas EquipmentCard(const std::string& icon, int level);

/// Draws the item alone (no shadow, no badge) into an 80-unit design square, for other pictures
/// that reuse the drawings.
void DrawItem(Canvas& c, const std::string& family, const std::string& skin);

}  // namespace ag
