// The camera as a run starts it, for tests that drive frames or the camera
// itself: the pose at zero, the glide at its first waypoint and no arrow
// key or pointer move pending.
#pragma once

namespace testgl {

void resetCamera();

}  // namespace testgl
