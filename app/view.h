// The fixed view of every frame: polygon mode, letterboxed viewport,
// perspective projection and the base eye on the z axis.
#pragma once

// Leaves the matrix mode at GL_MODELVIEW.
void setupView();
