// The moving bodies of each frame: light, camera step, particles, and the
// planet with its moon, drawn before or after the cloud by depth.
#pragma once

void drawScene();
void drawPlanetAndMoon(const float* planetMatrix);
