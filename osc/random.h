// The random and easing helpers every animated value goes through.
#pragma once

// A generator value scaled to [0, scale): rand() / 32768 * scale.
double randomUnit(double scale);
// a + (b - a) eased along half a cosine by t; t is not clamped.
double cosineBlend(float a, float b, float t);
