// Reading a texture object back for the texture tests: its texels, the size
// of a mipmap level and its filter parameters.
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace texread {

// Width of a level of the texture, 0 for a level that holds no image.
inline int levelWidth(GLuint name, int level) {
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

// RGBA bytes of one level, texture row 0 first.
inline std::vector<uint8_t> texels(GLuint name, int level) {
    const int width = levelWidth(name, level);
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * width * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

inline GLint parameter(GLuint name, GLenum which) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
    return value;
}

inline GLint boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

}  // namespace texread
