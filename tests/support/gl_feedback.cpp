// Reading a GL feedback buffer: tokens, vertex counts and the vertex layout
// of each feedback type, from the layout the GL defines for them.
#include "tests/support/gl_feedback.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace testgl {
namespace {

// Which parts a vertex of one feedback type carries, in buffer order.
struct VertexLayout {
    bool known;
    bool colour;
    bool texture;
    int floats() const { return 3 + (colour ? 4 : 0) + (texture ? 4 : 0); }
};

VertexLayout layoutOf(GLenum type) {
    switch (type) {
        case GL_3D: return {true, false, false};
        case GL_3D_COLOR: return {true, true, false};
        case GL_3D_COLOR_TEXTURE: return {true, true, true};
        default: return {false, false, false};
    }
}

FeedbackVertex vertexAt(const GLfloat* v, const VertexLayout& layout) {
    FeedbackVertex vertex{v[0], v[1], v[2], {0, 0, 0, 0}, {0, 0, 0, 0}};
    const GLfloat* next = v + 3;
    if (layout.colour) {
        std::copy(next, next + 4, vertex.colour);
        next += 4;
    }
    if (layout.texture) std::copy(next, next + 4, vertex.texture);
    return vertex;
}

// The expected token that `value` holds, or 0 when it holds none of them.
GLenum expectedToken(GLfloat value, const std::vector<GLenum>& tokens) {
    for (GLenum token : tokens) {
        if (static_cast<GLfloat>(token) == value) return token;
    }
    return 0;
}

// How many vertices follow a token, read from the buffer after a polygon's;
// -1 for any other token (pass-through markers are not read here) or a
// polygon count cut off by the end.
int vertexCount(GLenum token, const GLfloat* buffer, GLint used, GLint& at) {
    switch (token) {
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN: return 1;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN: return 2;
        case GL_POLYGON_TOKEN: return at < used ? static_cast<int>(buffer[at++]) : -1;
        default: return -1;
    }
}

}  // namespace

std::vector<FeedbackPrimitive> readFeedback(const GLfloat* buffer, GLint used, GLenum type,
                                            const std::vector<GLenum>& tokens) {
    std::vector<FeedbackPrimitive> primitives;
    const VertexLayout layout = layoutOf(type);
    if (!layout.known) {
        ADD_FAILURE() << "feedback type 0x" << std::hex << type << " is not read here";
        return primitives;
    }
    for (GLint at = 0; at < used;) {
        const GLint start = at;
        const GLfloat value = buffer[at];
        const GLenum token = expectedToken(value, tokens);
        if (token == 0) {
            ADD_FAILURE() << "feedback token " << value << " at float " << start << " of " << used
                          << " is not one this drawing should send";
            return primitives;
        }
        ++at;
        const int count = vertexCount(token, buffer, used, at);
        if (count < 0 || at + count * layout.floats() > used) {
            ADD_FAILURE() << "feedback token " << value << " at float " << start << " of " << used
                          << " has no whole vertex list";
            return primitives;
        }
        FeedbackPrimitive primitive{token, {}};
        for (int k = 0; k < count; ++k, at += layout.floats()) {
            primitive.vertices.push_back(vertexAt(buffer + at, layout));
        }
        primitives.push_back(primitive);
    }
    return primitives;
}

std::vector<FeedbackPrimitive> feedbackOf(GLenum type, const std::vector<GLenum>& tokens,
                                          const std::function<void()>& draw, GLsizei floats) {
    std::vector<GLfloat> buffer(static_cast<size_t>(floats));
    glFeedbackBuffer(floats, type, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    if (used < 0) {
        ADD_FAILURE() << "the feedback buffer of " << floats << " floats overflowed";
        return {};
    }
    return readFeedback(buffer.data(), used, type, tokens);
}

}  // namespace testgl
