// The particle pool behind the glowing cloud: 640 fixed slots, per-type
// parameter tables and emission clocks. Only type 0 is used.
#pragma once

constexpr int kParticlePoolSize = 640;
constexpr int kParticleTypeCount = 5;

struct Particle {
    float position[3];
    float velocity[3];
    float angle;      // degrees about the viewing axis
    float spin;       // degrees per second
    float size;       // half the billboard side, before the size multiplier
    float colour[3];
    float lifeSpan;   // seconds
    float birthTime;  // seconds of the frame clock
    float deathTime;  // birthTime + lifeSpan
    int type;
    int alive;
};

class ParticleSystem {
public:
    ParticleSystem();
    virtual ~ParticleSystem() {}

    // Marks all 640 slots free; nothing else changes.
    void clear();
    // Spawns at most one particle; returns its slot or -1.
    int emit(int type, float x, float y, float z, float now, float timeScale);
    // Ages, kills and moves the live particles of a type.
    void update(int type, float now, float dt, float timeScale);
    // Draws the live particles of a type as additive billboards.
    void draw(int type, float sizeMultiplier, float alpha, float pitch, float heading,
              float roll, float now);

    Particle particles[kParticlePoolSize];
    int particleLimit;
    unsigned int smokeTexture;
    unsigned int blobTexture;
    float lastEmitTime[kParticleTypeCount];
    float emitInterval[kParticleTypeCount];
    float accelerationY[kParticleTypeCount];
    float velocitySpread[kParticleTypeCount];
    float sizeBase[kParticleTypeCount];
    float lifeTime[kParticleTypeCount];
    float growthRate[kParticleTypeCount];
    float driftX[kParticleTypeCount];
    float driftY[kParticleTypeCount];
    float driftZ[kParticleTypeCount];
    float tintR[kParticleTypeCount];
    float tintG[kParticleTypeCount];
    float tintB[kParticleTypeCount];
};

extern ParticleSystem g_particles;
