// What a piece of drawing code sends down the GL pipeline, read back in
// feedback mode: each primitive's token and its vertices in window
// coordinates. Every token read is checked against the ones the caller
// expects, so that a stray primitive, or a buffer read at the wrong stride,
// fails the test instead of being taken for vertex data.
#pragma once
#include <GL/gl.h>

#include <functional>
#include <vector>

namespace testgl {

// One vertex as feedback reports it: the window position (x from the left,
// y from the bottom, z the depth in [0, 1]), then what the vertex type
// carries besides: RGBA for GL_3D_COLOR and GL_3D_COLOR_TEXTURE, the
// texture coordinate (s, t, r, q) for GL_3D_COLOR_TEXTURE. What the type
// does not carry stays 0.
struct FeedbackVertex {
    float x, y, z;
    float colour[4];
    float texture[4];
};

struct FeedbackPrimitive {
    GLenum token;  // GL_POINT_TOKEN, GL_POLYGON_TOKEN ...
    std::vector<FeedbackVertex> vertices;
};

// The floats a feedback buffer holds unless a caller asks for more.
constexpr GLsizei kFeedbackFloats = 400000;

// Runs `draw` in feedback mode with vertices of `type` (GL_3D, GL_3D_COLOR
// or GL_3D_COLOR_TEXTURE) and returns the primitives it sent. A token not
// in `tokens`, or an overflowing buffer, fails the test.
std::vector<FeedbackPrimitive> feedbackOf(GLenum type, const std::vector<GLenum>& tokens,
                                          const std::function<void()>& draw,
                                          GLsizei floats = kFeedbackFloats);

// The primitives in the first `used` floats of a buffer that feedback mode
// filled with vertices of `type`, as glRenderMode(GL_RENDER) counted them.
// A token not in `tokens` fails the test and ends the reading there, as
// nothing after it can be trusted.
std::vector<FeedbackPrimitive> readFeedback(const GLfloat* buffer, GLint used, GLenum type,
                                            const std::vector<GLenum>& tokens);

}  // namespace testgl
