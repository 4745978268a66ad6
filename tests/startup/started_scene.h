// The program's own initScene, run once per test program in the test
// window: it registers the input callbacks and switches the window to full
// screen, so a second run would register and switch again. Every start-up
// test reads what that one run left.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/support/gl_alpha_func_recorder.h"
#include "tests/support/gl_window.h"

namespace startup {

struct StartedScene {
    bool initResult;
    // The frame clock's milliseconds when initScene ran: the seed its reset
    // gives the generator.
    uint32_t clockMs;
    // Where the pointer stood right after initScene, read while the server
    // was held for this program alone.
    bool pointerReadBack;
    testgl::PointerSpot pointer;
    // The alpha functions initScene set, in order.
    std::vector<testgl::AlphaFuncCall> alphaFunctions;
};

// Runs initScene on the first call; later calls return the same record.
const StartedScene& startedScene();

// Keeps a check's own GL state from reaching the next check: every
// attribute group and the three matrix stacks are pushed while it lives.
class ScratchState {
public:
    ScratchState();
    ~ScratchState();
    ScratchState(const ScratchState&) = delete;
    ScratchState& operator=(const ScratchState&) = delete;
};

}  // namespace startup
