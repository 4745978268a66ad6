// The bank of drifting sine oscillators ("channels") that animates the
// scene. Channel 0 is the scene clock; the others wander in rate.
#pragma once

class SimSettings;

constexpr int kOscillatorCount = 60;

extern double g_oscPhase[kOscillatorCount];
extern double g_oscRate[kOscillatorCount];
extern double g_oscTargetRate[kOscillatorCount];
extern int g_oscActive[kOscillatorCount];

// New phases and rates for channels 1..count-1; channel 0 is left alone.
void randomizeOscillators(int count);
// One frame of drift; channels 0..9 freeze while paused.
void updateOscillators(int count, float dt, const SimSettings& settings, int paused);
// (sin(frequency * phase) * 0.5 + 0.5) * amplitude + offset.
double oscillator(int index, double frequency, double amplitude, double offset);
