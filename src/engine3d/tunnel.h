// The tunnel caster: casts one ray from a look-at camera through each corner
// of the grid mapper's 8 x 8 blocks onto the inside of a cylinder around the
// world z axis, and writes the texture coordinates and light of every hit
// into a grid for gridMap.
#pragma once

#include <cstdint>

#include "draw2d/grid_map.h"
#include "engine3d/vector_math.h"

// Fills all 26 x 41 points of grid from the wall of the cylinder
// x^2 + y^2 = radius^2 seen from eye (strictly inside it) looking at target:
// u = 0.15 z of the hit, v = its angle around the axis (256 rows a turn),
// light = 255 - 0.45 x distance, or 1 past the dark end; each 16.16, scaled
// by 65535 and truncated toward zero. roll 0 puts world +y at the top of the
// screen; the view plane spans +-1 across and down at focal in front. Keeps
// no state and allocates nothing.
void castTunnelGrid(GridPoint (&grid)[mapGridRows][mapGridColumns], float radius, const Point3d& eye,
                    const Point3d& target, float roll, float focal);

// A grid value from a float: value x 65535 truncated toward zero (NaN and
// out-of-range values give INT_MIN).
int32_t tunnelFixed(float value);
