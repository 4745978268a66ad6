// The scene composition: the planet's orbit and the moon's, the order of
// planet and particle cloud by depth, the GL state left behind, and whole
// rendered frames read back from the window.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "app/settings.h"
#include "app/view.h"
#include "app/window.h"
#include "osc/oscillators.h"
#include "particles/particle_system.h"
#include "platform/lcg_rand.h"
#include "scene/camera.h"
#include "scene/composition.h"
#include "scene/starfield.h"
#include "textures/texture_table.h"
#include "tests/particles/loaded_particle_values.h"
#include "tests/support/camera_reset.h"
#include "tests/support/gl_feedback.h"
#include "tests/support/gl_window.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr float kStep = 1.0f / 30.0f;  // seconds per test frame

// A square texture of one colour, or with an alpha falling off from the
// centre (the soft blob the particles wear).
unsigned int makeTexture(int side, uint8_t r, uint8_t g, uint8_t b, bool soft) {
    std::vector<uint8_t> texels(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = (x + 0.5) / side - 0.5, dy = (y + 0.5) / side - 0.5;
            const double f = soft ? std::fmax(0.0, 1.0 - 2.0 * std::sqrt(dx * dx + dy * dy)) : 1.0;
            uint8_t* t = &texels[(static_cast<size_t>(y) * side + x) * 4];
            t[0] = static_cast<uint8_t>(r * f);
            t[1] = static_cast<uint8_t>(g * f);
            t[2] = static_cast<uint8_t>(b * f);
            t[3] = static_cast<uint8_t>(255 * f);
        }
    }
    unsigned int name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

struct Pixel {
    int r, g, b;
};

class CompositionTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        setFixedGlState();  // as the program sets it once at start
        glCullFace(GL_BACK);

        planetTexture = makeTexture(8, 0, 204, 153, false);  // blue-green
        blackTexture = makeTexture(8, 0, 0, 0, false);
        moonTexture = makeTexture(8, 160, 160, 160, false);  // grey
        smokeTexture = makeTexture(32, 25, 25, 25, true);  // dim enough not to saturate
        g_textures[kPlanetTextureSlot] = planetTexture;
        g_textures[kMoonTextureSlot] = moonTexture;
        g_particles.smokeTexture = smokeTexture;
        setLoadedType0Values(g_particles);  // in force once the textures are loaded
        g_particles.particleLimit = kParticlePoolSize;

        g_windowWidth = testgl::kWindowWidth;
        g_windowHeight = testgl::kWindowHeight;
        g_settings.fieldOfView = 50;
        g_settings.letterbox = 0;
        g_settings.polygonMode = 0;
        g_settings.tessellation = 40;
        g_settings.cameraMode = 1;
        g_settings.cameraZ = 2.0f;
        g_settings.objectSize = 1.0f;
        g_settings.animationRate = 1.0f;
        g_settings.rotateSpeed = 1.0f;
        g_settings.lightRotateSpeed = 1.0f;
        // The path step of every frame then holds the pose at zero.
        g_settings.movementSpeed = 0.0f;
        testgl::resetCamera();
        g_cameraPaused = 0;
        g_fade = 1.0f;
        g_oscPhase[0] = 0.0;
    }

    void TearDown() override {
        const unsigned int names[] = {planetTexture, blackTexture, moonTexture, smokeTexture};
        glDeleteTextures(4, names);
        g_textures[kPlanetTextureSlot] = g_textures[kMoonTextureSlot] = 0;
        g_particles.smokeTexture = 0;
        g_particles.clear();
        g_particles.particleLimit = kParticlePoolSize;
        glDisable(GL_COLOR_MATERIAL);
        glEnable(GL_DITHER);
        g_starfield.releaseStarfield();
    }

    // Frames of the program's own order (view, camera, clear, stars, scene)
    // from a fresh particle cloud, the same random sequence every time; the
    // scene clock and the pose are held where the test puts them.
    void runFrames(int count, double phase, double camZ, bool stars) {
        pyrelux::srand(4242);
        g_particles.clear();
        g_particles.lastEmitTime[0] = 0.0f;
        g_seconds = 0.0f;
        for (int frame = 0; frame < count; ++frame) {
            g_seconds += kStep;
            g_frameDelta = kStep;
            updateOscillators(kOscillatorCount, g_frameDelta, g_settings, g_cameraPaused);
            g_oscPhase[0] = phase;
            g_camZ = camZ;
            setupView();
            applyCamera();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (stars) drawTurningStars();
            drawScene();
        }
    }

    static void drawTurningStars() {
        glPushMatrix();
            glRotatef(static_cast<float>(oscillator(1, 0.01, 720, -360)), 0.0f, 1.0f, 0.0f);
            glRotatef(static_cast<float>(oscillator(2, 0.01, 720, -360)), 1.0f, 0.0f, 0.0f);
            glRotatef(static_cast<float>(oscillator(3, 0.01, 720, -360)), 0.0f, 0.0f, 1.0f);
            g_starfield.drawStarfield();
        glPopMatrix();
    }

    static Pixel centrePixel() {
        testgl::Rgba p = testgl::pixelAt(testgl::kWindowWidth / 2, testgl::kWindowHeight / 2);
        return Pixel{p.r, p.g, p.b};
    }

    unsigned int planetTexture = 0, blackTexture = 0, moonTexture = 0, smokeTexture = 0;
};

// --- The planet's place -------------------------------------------------

struct Vertex3 {
    double x, y, z;
};

double distance(const Vertex3& a, const Vertex3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Every triangle vertex of one drawScene in world coordinates (the base view
// left at identity), front faces and back faces from two passes. The window
// maps [-2, 2] in x and y onto 400 pixels and [-10, 10] in z onto the depth range.
std::vector<Vertex3> feedbackSceneVertices() {
    std::vector<Vertex3> vertices;
    for (GLenum culled : {GL_BACK, GL_FRONT}) {
        glViewport(0, 0, 400, 400);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2.0, 2.0, -2.0, 2.0, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glCullFace(culled);
        const std::vector<testgl::FeedbackPrimitive> polygons =
            testgl::feedbackOf(GL_3D, {GL_POLYGON_TOKEN}, [] { drawScene(); });
        EXPECT_FALSE(polygons.empty());
        for (const testgl::FeedbackPrimitive& polygon : polygons) {
            for (const testgl::FeedbackVertex& v : polygon.vertices) {
                vertices.push_back({v.x / 100.0 - 2.0, v.y / 100.0 - 2.0, -(2.0 * v.z - 1.0) * 10.0});
            }
        }
    }
    glCullFace(GL_BACK);
    glViewport(0, 0, testgl::kWindowWidth, testgl::kWindowHeight);
    return vertices;
}

// The planet's centre goes round the y axis at radius 1 from (0, 0, -1),
// 10 degrees per unit of phase; its radius is 0.07 per unit of objectSize
// and the moon (0.015 per unit) stays 0.3 from it at every size.
TEST_F(CompositionTest, PlanetOnTheUnitOrbitAndMoonAtItsOwnDistanceAtAnySize) {
    g_particles.particleLimit = 0;  // nothing but the two spheres in the feedback
    for (double phase : {0.0, 4.5, 13.0, 27.3}) {
        for (float size : {0.5f, 1.0f, 2.5f}) {
            SCOPED_TRACE(testing::Message() << "phase " << phase << " objectSize " << size);
            g_oscPhase[0] = phase;
            g_settings.objectSize = size;
            const double orbit = phase * 10.0 / kDegreesPerRadian;
            const Vertex3 planet{-std::sin(orbit), 0.0, -std::cos(orbit)};
            const double planetRadius = 0.07 * size, moonRadius = 0.015 * size;
            std::vector<Vertex3> moon;
            int onPlanet = 0;
            for (const Vertex3& v : feedbackSceneVertices()) {
                if (distance(v, planet) < planetRadius * 1.5) {
                    ASSERT_NEAR(distance(v, planet), planetRadius, 2e-4);
                    ++onPlanet;
                } else {
                    moon.push_back(v);
                }
            }
            EXPECT_GT(onPlanet, 1000);
            ASSERT_GT(moon.size(), 1000u);
            Vertex3 centre{0.0, 0.0, 0.0};
            for (const Vertex3& v : moon) {
                centre.x += v.x / moon.size();
                centre.y += v.y / moon.size();
                centre.z += v.z / moon.size();
            }
            EXPECT_NEAR(distance(centre, planet), 0.3, 1e-3);
            for (const Vertex3& v : moon) ASSERT_NEAR(distance(v, centre), moonRadius, 1e-3 + 0.02 * moonRadius);
        }
    }
}

// A 4 x 4 column-major matrix, as OpenGL keeps them, in double precision.
struct Mat4 {
    double m[16];
};

Mat4 identity4() {
    Mat4 r{};
    for (int i = 0; i < 4; ++i) r.m[i * 5] = 1.0;
    return r;
}

Mat4 times(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            for (int k = 0; k < 4; ++k) r.m[col * 4 + row] += a.m[k * 4 + row] * b.m[col * 4 + k];
        }
    }
    return r;
}

// glRotatef about the y or the x axis, the angle in degrees as a float.
Mat4 turnAboutY(float degrees) {
    const double a = degrees / kDegreesPerRadian;
    Mat4 r = identity4();
    r.m[0] = std::cos(a);
    r.m[8] = std::sin(a);
    r.m[2] = -std::sin(a);
    r.m[10] = std::cos(a);
    return r;
}

Mat4 turnAboutX(float degrees) {
    const double a = degrees / kDegreesPerRadian;
    Mat4 r = identity4();
    r.m[5] = std::cos(a);
    r.m[9] = -std::sin(a);
    r.m[6] = std::sin(a);
    r.m[10] = std::cos(a);
    return r;
}

Mat4 shift(double x, double y, double z) {
    Mat4 r = identity4();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Vertex3 apply(const Mat4& a, const Vertex3& v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12],
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13],
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14]};
}

// A sphere vertex as the mesh places it, found from its texture coordinate:
// column n = s * slices (the closing column -1 lies on column slices - 1),
// row r = t * stacks, latitude from the +y pole, longitude from +z.
Vertex3 sphereVertexAt(double s, double t, int slices, int stacks, double radius) {
    const long n = std::lround(s * slices);
    const long k = n < 0 ? slices - 1 : n;
    const double phi = std::lround(t * stacks) * (3.141592654 / (stacks - 1));
    const double theta = k * (6.283185307 / slices);
    return {radius * std::sin(phi) * std::sin(theta), radius * std::cos(phi),
            radius * std::sin(phi) * std::cos(theta)};
}

struct TexturedVertex {
    Vertex3 position;
    double s, t;
    double colour[4];  // as lighting left it, before texturing
};

using FeedbackPolygon = std::vector<TexturedVertex>;

// The polygons of one drawScene with their texture coordinates and lit
// colours, in world coordinates under an identity base view (the window as
// in feedbackSceneVertices, back faces culled as the program culls them).
std::vector<FeedbackPolygon> feedbackTexturedScenePolygons() {
    glViewport(0, 0, 400, 400);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 2.0, -2.0, 2.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const std::vector<testgl::FeedbackPrimitive> primitives =
        testgl::feedbackOf(GL_3D_COLOR_TEXTURE, {GL_POLYGON_TOKEN}, [] { drawScene(); });
    EXPECT_FALSE(primitives.empty());
    std::vector<FeedbackPolygon> polygons;
    for (const testgl::FeedbackPrimitive& primitive : primitives) {
        FeedbackPolygon polygon;
        for (const testgl::FeedbackVertex& v : primitive.vertices) {
            const Vertex3 world{v.x / 100.0 - 2.0, v.y / 100.0 - 2.0, -(2.0 * v.z - 1.0) * 10.0};
            const float q = v.texture[3];
            polygon.push_back({world, v.texture[0] / q, v.texture[1] / q,
                               {v.colour[0], v.colour[1], v.colour[2], v.colour[3]}});
        }
        polygons.push_back(polygon);
    }
    glViewport(0, 0, testgl::kWindowWidth, testgl::kWindowHeight);
    return polygons;
}

std::vector<TexturedVertex> feedbackTexturedSceneVertices() {
    std::vector<TexturedVertex> vertices;
    for (const FeedbackPolygon& polygon : feedbackTexturedScenePolygons()) {
        vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    }
    return vertices;
}

// Where the orbit (10 degrees per unit of phase), the tilt (oscillator 0 at
// frequency 0.25, -40 to 40 degrees about x), the spin (50 degrees per unit)
// and, for the moon, its own turn (-100 degrees per unit) and the 0.3 offset
// put the two spheres' frames, in world coordinates.
struct SphereFrames {
    Mat4 planet, moon;
};

SphereFrames sphereFramesAt(double phase) {
    const double tilt = (std::sin(0.25 * phase) * 0.5 + 0.5) * 80.0 - 40.0;
    Mat4 planet = turnAboutY(static_cast<float>(phase * 10.0));
    planet = times(planet, shift(0.0, 0.0, -1.0));
    planet = times(planet, turnAboutX(static_cast<float>(tilt)));
    planet = times(planet, turnAboutY(static_cast<float>(phase * 50.0)));
    Mat4 moon = times(planet, turnAboutY(static_cast<float>(phase * -100.0)));
    moon = times(moon, shift(0.3, 0.0, 0.0));
    return SphereFrames{planet, moon};
}

// The planet's whole frame, not only its centre: every vertex of both
// spheres, told apart by its texture coordinate, lands where its frame puts it.
TEST_F(CompositionTest, PlanetAndMoonVerticesFollowOrbitTiltSpinAndMoonTurn) {
    g_particles.particleLimit = 0;  // nothing but the two spheres in the feedback
    constexpr int kMesh = 10;
    g_settings.tessellation = kMesh;
    g_settings.objectSize = 1.5f;
    const double planetRadius = 0.07 * 1.5, moonRadius = 0.015 * 1.5;
    for (double phase : {2.3, 5.0, 7.9}) {
        SCOPED_TRACE(testing::Message() << "phase " << phase);
        g_oscPhase[0] = phase;
        const SphereFrames frames = sphereFramesAt(phase);
        const Mat4& planet = frames.planet;
        const Mat4& moon = frames.moon;
        const Vertex3 planetCentre = apply(planet, {0.0, 0.0, 0.0});
        int onPlanet = 0, onMoon = 0;
        for (const TexturedVertex& v : feedbackTexturedSceneVertices()) {
            const bool isPlanet = distance(v.position, planetCentre) < planetRadius * 1.5;
            const Vertex3 expected =
                isPlanet ? apply(planet, sphereVertexAt(v.s, v.t, kMesh, kMesh, planetRadius))
                         : apply(moon, sphereVertexAt(v.s, v.t, kMesh, kMesh, moonRadius));
            ASSERT_LT(distance(v.position, expected), 1e-4)
                << (isPlanet ? "planet" : "moon") << " vertex at s " << v.s << " t " << v.t;
            ++(isPlanet ? onPlanet : onMoon);
        }
        // Only the front half of each sphere is drawn.
        EXPECT_GT(onPlanet, 100);
        EXPECT_GT(onMoon, 100);
    }
}

// Twice the signed area of a polygon's outline on the window (x right,
// y up): positive when it winds counter-clockwise, as front faces do.
double windingArea(const FeedbackPolygon& polygon) {
    double area = 0.0;
    for (size_t k = 0; k < polygon.size(); ++k) {
        const Vertex3& a = polygon[k].position;
        const Vertex3& b = polygon[(k + 1) % polygon.size()].position;
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

// Back faces are culled while the spheres are drawn: in the line and point
// modes ('w') no depth hides a far side, so none may be sent at all.
TEST_F(CompositionTest, SpheresSendOnlyTheFacesTurnedToTheViewer) {
    g_particles.particleLimit = 0;  // nothing but the two spheres in the feedback
    g_settings.tessellation = 12;
    for (double phase : {0.0, 9.0, 22.0}) {
        SCOPED_TRACE(testing::Message() << "phase " << phase);
        g_oscPhase[0] = phase;
        int turnedAway = 0, polygons = 0;
        for (const FeedbackPolygon& polygon : feedbackTexturedScenePolygons()) {
            ++polygons;
            turnedAway += windingArea(polygon) < -1e-9 ? 1 : 0;
        }
        EXPECT_GT(polygons, 100);
        EXPECT_EQ(turnedAway, 0);
    }
}

// The cosine between a sphere vertex's outward normal and the direction
// from it to the light.
double incidence(const Vertex3& vertex, const Vertex3& centre, const Vertex3& light) {
    const double normal[3] = {vertex.x - centre.x, vertex.y - centre.y, vertex.z - centre.z};
    const double toLight[3] = {light.x - vertex.x, light.y - vertex.y, light.z - vertex.z};
    const double dot = normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2];
    return dot / (distance(vertex, centre) * distance(vertex, light));
}

// The moon's light is set before the moon is drawn and has no ambient and
// no highlight: its far side is black and its lit side 0.99 times the
// cosine of incidence. The planet, lit first, keeps 0.075 of scene ambient
// and 0.075 of the light's on its far side. The light stands cameraZ
// straight ahead of the base eye: here, under an identity base view, at
// (0, 0, -cameraZ).
TEST_F(CompositionTest, TheMoonsFarSideIsBlackAndThePlanetsOnlyDim) {
    g_particles.particleLimit = 0;  // nothing but the two spheres in the feedback
    g_settings.tessellation = 16;
    const double planetRadius = 0.07;  // at objectSize 1
    const Vertex3 light{0.0, 0.0, -g_settings.cameraZ};
    for (double phase : {4.5, 9.0}) {
        SCOPED_TRACE(testing::Message() << "phase " << phase);
        g_oscPhase[0] = phase;
        const SphereFrames frames = sphereFramesAt(phase);
        const Vertex3 planetCentre = apply(frames.planet, {0.0, 0.0, 0.0});
        const Vertex3 moonCentre = apply(frames.moon, {0.0, 0.0, 0.0});
        int planetDark = 0, moonDark = 0, moonLit = 0;
        for (const TexturedVertex& v : feedbackTexturedSceneVertices()) {
            const bool isPlanet = distance(v.position, planetCentre) < planetRadius * 1.5;
            const double cosine = incidence(v.position, isPlanet ? planetCentre : moonCentre, light);
            const char* body = isPlanet ? "planet" : "moon";
            if (cosine < -0.02) {  // clear of the terminator
                const double ambient = isPlanet ? 0.15 : 0.0;
                for (int k = 0; k < 3; ++k) ASSERT_NEAR(v.colour[k], ambient, 2e-3) << "dark " << body;
                ++(isPlanet ? planetDark : moonDark);
            } else if (!isPlanet && cosine > 0.02) {
                for (int k = 0; k < 3; ++k) ASSERT_NEAR(v.colour[k], 0.99 * cosine, 5e-3) << "lit moon";
                ++moonLit;
            }
        }
        EXPECT_GT(planetDark, 20);
        EXPECT_GT(moonDark, 20);
        EXPECT_GT(moonLit, 20);
    }
}

// drawScene hands the camera's own pitch and heading to the billboards, so
// that after the mouse has turned the view the glow's squares still face
// the viewer: all corners of each square at one eye depth.
TEST_F(CompositionTest, TheGlowFacesTheViewerAfterTheCameraTurns) {
    for (double heading : {35.0, -120.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        runFrames(20, 9.0, 0.0, false);  // some particles of every age
        g_camHeading = heading;
        g_mouseMoved = 1;  // the manual step then keeps the pose
        setupView();
        applyCamera();
        // A parallel projection makes window depth proportional to eye depth.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2.0, 2.0, -2.0, 2.0, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        int billboardPolygons = 0;
        for (const testgl::FeedbackPrimitive& polygon :
             testgl::feedbackOf(GL_3D_COLOR, {GL_POLYGON_TOKEN}, [] { drawScene(); })) {
            const testgl::FeedbackVertex& first = polygon.vertices.front();
            // A billboard's colour is (f, f / 2, f / 4) with alpha f, its
            // fade; the lit spheres are grey with alpha 1.
            const bool billboard = first.colour[1] != first.colour[0] || first.colour[3] < 1.0f;
            if (!billboard) continue;
            ++billboardPolygons;
            for (size_t k = 1; k < polygon.vertices.size(); ++k) {
                EXPECT_NEAR(polygon.vertices[k].z, first.z, 1e-6)
                    << "billboard polygon " << billboardPolygons << " corner " << k;
            }
        }
        EXPECT_GT(billboardPolygons, 5);
    }
}

// --- Drawing order ------------------------------------------------------

// The centre pixel after a few seconds of frames with the planet on the view
// axis, once with its blue-green texture and once with a black one. A black
// planet adds nothing under the glow, so the two agree exactly when the
// cloud was drawn first and hid the planet behind it.
struct OrderProbe {
    Pixel coloured, black;
};

class DrawingOrderTest : public CompositionTest {
protected:
    OrderProbe probe(double phase, double camZ) {
        OrderProbe p{};
        runFrames(90, phase, camZ, false);
        p.coloured = centrePixel();
        g_textures[kPlanetTextureSlot] = blackTexture;
        runFrames(90, phase, camZ, false);
        p.black = centrePixel();
        g_textures[kPlanetTextureSlot] = planetTexture;
        return p;
    }
};

TEST_F(DrawingOrderTest, AtPhaseZeroThePlanetGoesFirstAndTheGlowLiesOverIt) {
    // Planet centre at eye depth -cameraZ - 1 = -3, behind the cloud.
    const OrderProbe p = probe(0.0, 0.0);
    EXPECT_GT(p.black.r, 40);  // the glow is there
    EXPECT_EQ(p.coloured.r, p.black.r);  // the planet has no red of its own
    EXPECT_GT(p.coloured.g - p.black.g, 40);  // and shows through the glow
    EXPECT_GT(p.coloured.b - p.black.b, 30);
}

// The camera pose moves the planet's depth across -cameraZ while the cloud
// stays in front of it: 0.05 beyond the plane the planet is drawn first and
// shows through, and so it does on the plane itself; 0.05 nearer the cloud
// is drawn first and its depth hides the planet. (Near the plane the light
// sits inside the planet, so only the ambient share of its colour shows.)
TEST_F(DrawingOrderTest, TheOrderFlipsWhereThePlanetCrossesTheCentrePlane) {
    for (float eyeDistance : {2.0f, 3.0f}) {
        SCOPED_TRACE(testing::Message() << "cameraZ " << eyeDistance);
        g_settings.cameraZ = eyeDistance;
        const OrderProbe behindPlane = probe(0.0, -0.95);
        EXPECT_GT(behindPlane.black.r, 40);
        EXPECT_GT(behindPlane.coloured.g - behindPlane.black.g, 15);

        const OrderProbe onPlane = probe(0.0, -1.0);
        EXPECT_GT(onPlane.coloured.g - onPlane.black.g, 15);

        const OrderProbe beforePlane = probe(0.0, -1.05);
        EXPECT_GT(beforePlane.black.r, 40);
        EXPECT_EQ(beforePlane.coloured.r, beforePlane.black.r);
        EXPECT_EQ(beforePlane.coloured.g, beforePlane.black.g);
        EXPECT_EQ(beforePlane.coloured.b, beforePlane.black.b);
    }
}

// Half an orbit on, the planet is in front of the cloud: drawn after it, it
// covers the glow, so even the black planet leaves a black centre.
TEST_F(DrawingOrderTest, ANearPlanetIsDrawnLastAndCoversTheGlow) {
    const OrderProbe p = probe(18.0, 0.0);
    EXPECT_EQ(p.black.r, 0);
    EXPECT_EQ(p.black.g, 0);
    EXPECT_EQ(p.black.b, 0);
    // Its lit side faces the light at the cloud, away from the viewer:
    // what shows is the ambient share of the texture, and no glow.
    EXPECT_EQ(p.coloured.r, 0);
    EXPECT_GT(p.coloured.g, 20);
}

// --- State and camera step ----------------------------------------------

TEST_F(CompositionTest, LeavesLightingCullingDepthAndTexturingOffInBothOrders) {
    for (double phase : {0.0, 18.0}) {  // planet behind, then in front of the cloud
        SCOPED_TRACE(phase);
        g_fade = 0.8f;
        runFrames(10, phase, 0.0, false);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        GLint depthFunc = 0, stack = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        EXPECT_EQ(depthFunc, GL_LESS);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stack);
        EXPECT_EQ(stack, 1);
        // Light 0 keeps the moon's values until the next frame.
        GLfloat diffuse[4], ambient[4];
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        EXPECT_FLOAT_EQ(diffuse[0], 0.99f * 0.8f);
        EXPECT_FLOAT_EQ(ambient[0], 0.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(CompositionTest, LeavesTheModelviewAsItFoundIt) {
    setupView();
    applyCamera();
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    g_seconds = 1.0f;
    g_frameDelta = kStep;
    drawScene();
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << "element " << i;
}

// The scene's camera step: in auto mode one path advance per call, paused
// or not; in manual mode after a pointer event a manual move instead.
TEST_F(CompositionTest, RunsTheCameraStepOncePerFrame) {
    g_settings.movementSpeed = 1.0f;
    g_settings.cameraMode = 0;
    g_cameraPaused = 1;
    g_seconds = 1.0f;
    g_frameDelta = 0.1f;
    setupView();
    drawScene();
    EXPECT_FLOAT_EQ(g_pathT, 0.1f * 0.1f / 2.0f);

    g_settings.cameraMode = 1;
    g_camZ = 0.0;
    g_arrowKeys = 4;
    g_mouseMoved = 1;
    g_mouseDX = 0;
    const float pathBefore = g_pathT;
    drawScene();
    EXPECT_EQ(g_pathT, pathBefore);
    EXPECT_EQ(g_mouseMoved, 1);
    EXPECT_NEAR(g_camZ, -0.2, 1e-6);  // up held for 0.1 s at 2 units a second
}

// --- Whole frames ---------------------------------------------------------

bool isPlanetColour(const uint8_t* p) {
    return p[0] < 8 && p[1] > 20 && p[2] > 15 && p[1] > p[2];
}

bool isMoonGrey(const uint8_t* p) {
    return p[0] > 15 && p[0] == p[1] && p[1] == p[2];
}

struct Blob {
    int count = 0;
    double x = 0.0, y = 0.0;
};

void addToBlob(Blob& b, int x, int y) {
    b.x = (b.x * b.count + x) / (b.count + 1);
    b.y = (b.y * b.count + y) / (b.count + 1);
    ++b.count;
}

// Where the view puts a world point, in window pixels.
void projectWorldPoint(double x, double y, double z, double* winX, double* winY) {
    GLdouble model[16], projection[16], winZ;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(x, y, z, model, projection, viewport, winX, winY, &winZ);
}

// Three seconds of frames with the planet a quarter orbit on, to the left of
// the cloud: the planet in its own colours on the orbit, the grey moon next
// to it, the orange glow at the centre and faint stars behind everything.
TEST_F(CompositionTest, ARenderedFrameShowsPlanetMoonGlowAndStars) {
    pyrelux::srand(7);
    g_starfield.buildStarfield(2000, 9.0f, 2.0f);
    randomizeOscillators(kOscillatorCount);
    runFrames(90, 9.0, 0.0, true);
    double planetX = 0.0, planetY = 0.0;
    setupView();
    applyCamera();
    projectWorldPoint(-1.0, 0.0, 0.0, &planetX, &planetY);  // 90 degrees round from (0, 0, -1)

    const int w = testgl::kWindowWidth, h = testgl::kWindowHeight;
    std::vector<uint8_t> image = testgl::readPixels(0, 0, w, h);
    Blob planet, moon;
    int stars = 0, brightStars = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &image[(static_cast<size_t>(y) * w + x) * 4];
            const double fromPlanet = std::hypot(x - planetX, y - planetY);
            if (isPlanetColour(p)) addToBlob(planet, x, y);
            if (isMoonGrey(p) && fromPlanet < 200.0) addToBlob(moon, x, y);
            if (y > h - 150) {  // a band above the cloud's reach
                const bool lit = p[0] || p[1] || p[2];
                stars += lit ? 1 : 0;
                const bool faint = p[0] >= 76 && p[0] <= 204 && p[1] >= 76 && p[1] <= 204 &&
                                   p[2] >= 76 && p[2] <= 204;
                brightStars += lit && !faint ? 1 : 0;
            }
        }
    }
    // The planet (radius 0.07 at 2 units, about 29 pixels) on its orbit point.
    EXPECT_GT(planet.count, 1500);
    EXPECT_NEAR(planet.x, planetX, 6.0);
    EXPECT_NEAR(planet.y, planetY, 6.0);
    // The moon: 0.3 units from the planet (some 125 pixels at most at this
    // depth, its lit side pulling the centroid a little), outside the disc.
    EXPECT_GT(moon.count, 10);
    const double moonOffset = std::hypot(moon.x - planet.x, moon.y - planet.y);
    EXPECT_GT(moonOffset, 35.0);
    EXPECT_LT(moonOffset, 150.0);
    // The glow: orange at the centre of the window.
    const Pixel c = centrePixel();
    EXPECT_GT(c.r, 60);
    EXPECT_GT(c.r, c.g);
    EXPECT_GT(c.g, c.b);
    // Stars: many faint points, none brighter than 0.8 in any channel.
    EXPECT_GT(stars, 60);
    EXPECT_EQ(brightStars, 0);
}

// The planet right behind the cloud in a full frame: the glow's red over the
// planet's blue-green at the centre of the window.
TEST_F(CompositionTest, ARenderedFrameDrawsTheGlowOverAPlanetBehindIt) {
    pyrelux::srand(7);
    g_starfield.buildStarfield(2000, 9.0f, 2.0f);
    runFrames(90, 0.0, 0.0, true);
    const Pixel c = centrePixel();
    EXPECT_GT(c.r, 60);
    EXPECT_GT(c.g - c.r / 2, 40);
    EXPECT_GT(c.b - c.r / 4, 30);
}

}  // namespace
