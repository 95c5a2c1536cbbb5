// Ground pictures of the tiles: a plain one per colour and the sixteen connected ones per
// colour that can form groups.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace ag {

struct Ground {
    std::string colour;  // the colour's name, also the plain picture's name
    std::string folder;  // connected pictures; empty for a colour that has none
    std::string prefix;  // picture name prefix, e.g. "1_"
};

/// Brown, Green_Light, Green_Bottle, Yellow, Gold, White, in colour order.
const std::vector<Ground>& Grounds();

/// Size of a connected picture: the 100 px tile plus, on each side, half the gap to the
/// neighbour (tiles sit 110 px apart across and 115 px down) and a pixel or so of overlap that
/// hides the seam when the pictures are scaled. Reaching no further keeps the filled corner
/// between two joined sides small where the diagonal tile is not of the group.
constexpr int kJoinedWidth = 112;
constexpr int kJoinedHeight = 118;
constexpr int kTileSize = 100;

/// The plain 100x100 picture of a colour.
Canvas PlainGround(const Ground& g);
/// The connected picture for the neighbours up, right, down, left ("1" = joined).
Canvas JoinedGround(const Ground& g, const std::string& digits);

}  // namespace ag
