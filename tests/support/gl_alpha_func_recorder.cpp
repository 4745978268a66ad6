// Pass-through glAlphaFunc: records the call while a recording runs and
// hands it on to libGL's own, found with dlsym.
#include "tests/support/gl_alpha_func_recorder.h"

#include <dlfcn.h>

namespace testgl {
namespace {
bool g_recording = false;
std::vector<AlphaFuncCall> g_recorded;
}  // namespace

std::vector<AlphaFuncCall> recordAlphaFuncCalls(const std::function<void()>& run) {
    g_recorded.clear();
    g_recording = true;
    run();
    g_recording = false;
    return std::move(g_recorded);
}

}  // namespace testgl

extern "C" void glAlphaFunc(GLenum function, GLclampf reference) {
    using Real = void (*)(GLenum, GLclampf);
    static auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glAlphaFunc"));
    if (testgl::g_recording) testgl::g_recorded.push_back({function, reference});
    real(function, reference);
}
