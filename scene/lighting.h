// The one white point light, fixed straight ahead of the viewer.
#pragma once

void placeSceneLight(int lightIndex, float ambient, float diffuse, float specular,
                     float materialSpecular, float brightness);
