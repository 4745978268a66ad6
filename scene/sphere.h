// The sphere mesh of the planet and the moon, drawn as triangle strips.
#pragma once

// Most longitude columns whose sines, cosines and s one call of drawSphere
// works out once each and keeps on its stack; with more, it works out every
// vertex on its own. Either way it sends the same values.
constexpr int kSphereTableColumns = 64;

void drawSphere(double radius, int slices, int stacks, double texScaleS, double texScaleT,
                double texOffsetS, double texOffsetT);
