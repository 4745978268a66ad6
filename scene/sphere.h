// The sphere mesh of the planet and the moon, drawn as triangle strips.
#pragma once

void drawSphere(double radius, int slices, int stacks, double texScaleS, double texScaleT,
                double texOffsetS, double texOffsetT);
