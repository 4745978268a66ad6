// The immediate-mode calls a piece of drawing code makes, recorded on their
// way to the real GL, which still draws them. A test program that links
// gl_call_recorder.cpp puts its glBegin, glEnd, glNormal3d, glTexCoord2d and
// glVertex3d in front of libGL's; outside a recording they only pass on.
#pragma once
#include <GL/gl.h>

#include <functional>
#include <vector>

namespace testgl {

enum class GlEntry { Begin, End, Normal, TexCoord, Vertex };

// One GL call: its entry, the primitive of a glBegin, its doubles (the
// unused ones stay 0).
struct GlCall {
    GlEntry entry;
    GLenum mode;
    double values[3];
};

// Every recorded call that `draw` makes, in order.
std::vector<GlCall> recordGlCalls(const std::function<void()>& draw);

}  // namespace testgl
