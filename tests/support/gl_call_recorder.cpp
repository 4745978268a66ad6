// Pass-through definitions of the recorded GL entries: each records its call
// while a recording runs and hands it on to libGL's own, found with dlsym.
#include "tests/support/gl_call_recorder.h"

#include <dlfcn.h>

namespace testgl {
namespace {

// True only while recordGlCalls runs its argument; flag and list are shared by all recordings, so
// these must not be nested.
bool g_recording = false;
std::vector<GlCall> g_recorded;

void record(const GlCall& call) {
    if (g_recording) g_recorded.push_back(call);
}

template <typename F>
F realGl(const char* name) {
    // RTLD_NEXT starts the search after the object holding this code, so it passes over the
    // wrappers below; a wrapper that found itself would recurse without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

std::vector<GlCall> recordGlCalls(const std::function<void()>& draw) {
    g_recorded.clear();
    g_recording = true;
    draw();
    g_recording = false;
    // A global is not moved from implicitly, so std::move saves a copy; the next recording's clear
    // covers whatever state this leaves.
    return std::move(g_recorded);
}

}  // namespace testgl

using testgl::GlCall;
using testgl::GlEntry;

extern "C" {
void glBegin(GLenum mode) {
    static auto real = testgl::realGl<void (*)(GLenum)>("glBegin");
    testgl::record({GlEntry::Begin, mode, {0, 0, 0}});
    real(mode);
}

void glEnd() {
    static auto real = testgl::realGl<void (*)()>("glEnd");
    testgl::record({GlEntry::End, 0, {0, 0, 0}});
    real();
}

void glNormal3d(GLdouble x, GLdouble y, GLdouble z) {
    static auto real = testgl::realGl<void (*)(GLdouble, GLdouble, GLdouble)>("glNormal3d");
    testgl::record({GlEntry::Normal, 0, {x, y, z}});
    real(x, y, z);
}

void glTexCoord2d(GLdouble s, GLdouble t) {
    static auto real = testgl::realGl<void (*)(GLdouble, GLdouble)>("glTexCoord2d");
    // The third place is padding: glTexCoord2d(0.5, 1) is stored as {0.5, 1, 0}.
    testgl::record({GlEntry::TexCoord, 0, {s, t, 0}});
    real(s, t);
}

void glVertex3d(GLdouble x, GLdouble y, GLdouble z) {
    static auto real = testgl::realGl<void (*)(GLdouble, GLdouble, GLdouble)>("glVertex3d");
    testgl::record({GlEntry::Vertex, 0, {x, y, z}});
    real(x, y, z);
}
}  // extern "C"
