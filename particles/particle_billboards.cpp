// Particle drawing: each live particle as a textured square facing the viewer,
// faded in and out over its life and added onto the frame.
#include "particles/particle_system.h"

#include <GL/gl.h>

#include "osc/random.h"

namespace {
// Fade profile over the life, as fractions of the life span.
constexpr double kFadeInEnd = 0.1;
constexpr double kFadeOutStart = 0.2;
constexpr double kFadeOutLength = 0.8;
// Fragments with alpha (texel alpha times fade) at or below this are dropped.
constexpr float kAlphaCutoff = 0.1f;

// Brightness 0..1 by age: a cosine rise, a plateau, then a long cosine fall.
float fadeAt(float ageFraction) {
    if (ageFraction < kFadeInEnd) {
        return static_cast<float>(cosineBlend(0.0f, 1.0f, static_cast<float>(ageFraction / kFadeInEnd)));
    }
    if (ageFraction <= kFadeOutStart) return 1.0f;
    return static_cast<float>(
        cosineBlend(1.0f, 0.0f, static_cast<float>((ageFraction - kFadeOutStart) / kFadeOutLength)));
}

// Additive, alpha-tested, textured, drawn over everything.
void enterBillboardState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, kAlphaCutoff);
}

// The state every later drawing expects, whatever it was before the call.
void leaveBillboardState() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
}

// One square of half side h in the z = 0 plane, counter-clockwise.
void drawSquare(float h) {
    glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(-h, -h);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(h, -h);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(h, h);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(-h, h);
    glEnd();
}
}  // namespace

void ParticleSystem::draw(int type, float sizeMultiplier, float alpha, float pitch, float heading,
                          float roll, float now) {
    enterBillboardState();
    glBindTexture(GL_TEXTURE_2D, smokeTexture);
    // Slot order, no depth sorting: additive blending does not care.
    for (int i = 0; i < particleLimit; ++i) {
        const Particle& p = particles[i];
        if (p.alive == 0 || p.type != type) continue;
        const float h = sizeMultiplier * p.size;
        const float ageFraction =
            static_cast<float>((static_cast<double>(now) - p.birthTime) / p.lifeSpan);
        const float fade = fadeAt(ageFraction) * alpha;
        glColor4f(static_cast<float>(static_cast<double>(p.colour[0]) * tintR[type] * fade),
                  static_cast<float>(static_cast<double>(p.colour[1]) * tintG[type] * fade),
                  static_cast<float>(static_cast<double>(p.colour[2]) * tintB[type] * fade), fade);
        glPushMatrix();
            glTranslatef(p.position[0], p.position[1], p.position[2]);
            // Undo the camera rotation (pitch about x, then heading about y)
            // so the square lies parallel to the view plane.
            glRotatef(-heading, 0.0f, 1.0f, 0.0f);
            glRotatef(-pitch, 1.0f, 0.0f, 0.0f);
            glRotatef(p.angle - roll, 0.0f, 0.0f, 1.0f);
            drawSquare(h);
        glPopMatrix();
    }
    leaveBillboardState();
}
