// The alpha functions a piece of code sets, recorded on their way to the
// real GL, which still applies them. A test program that links
// gl_alpha_func_recorder.cpp puts its glAlphaFunc in front of libGL's;
// outside a recording it only passes the call on. For state that a later
// call replaces before anything is drawn with it, the calls are all there is
// to see.
#pragma once
#include <GL/gl.h>

#include <functional>
#include <vector>

namespace testgl {

struct AlphaFuncCall {
    GLenum function;
    GLclampf reference;
};

// Every glAlphaFunc call that `run` makes, in order.
std::vector<AlphaFuncCall> recordAlphaFuncCalls(const std::function<void()>& run);

}  // namespace testgl
