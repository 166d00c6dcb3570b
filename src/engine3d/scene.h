// The 3D engine's world: a scene of curve objects (keys sampled into points,
// each drawn as a sprite) and cameras, with the view matrix, and buildScene,
// which the loader calls to fill the show's one scene with a random curve.
#pragma once

#include <cstdint>

#include "engine3d/vector_math.h"

class Image;
class Scene;

// A control point of an object's curve. Owns the rest of its key list.
class Key {
public:
    Key(float time, const Point3d& position) : position(position), time(time) {}
    ~Key();
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    Point3d position;
    float time;
    Key* next = nullptr;
};

// A cubic B-spline through its keys, sampled into pointCount points, each
// drawn as a sprite of image. Owns its keys, its point arrays and the rest of
// its object list; the image belongs to the asset table.
class Object3d {
public:
    explicit Object3d(Image* image) : image(image), position(0.0f, 0.0f, 0.0f) {}
    ~Object3d();
    Object3d(const Object3d&) = delete;
    Object3d& operator=(const Object3d&) = delete;

    Image* image;
    Scene* scene = nullptr;
    int32_t dirty = 1;  // nonzero: the next transform resamples the keys
    int32_t keyCount = 0;
    int32_t pointCount = 0;
    Key* firstKey = nullptr;
    Key* lastKey = nullptr;
    Point3d* localPoints = nullptr;  // object space, pointCount entries
    Point3d* viewPoints = nullptr;   // camera space, pointCount entries
    Point3d position;
    Object3d* next = nullptr;
};

// An eye looking at a target, rolled about the view axis; the up vector is
// (sin roll, cos roll, 0). Owns the rest of its camera list.
class Camera {
public:
    Camera(const Point3d& eye, const Point3d& target, float roll)
        : eye(eye), target(target), roll(roll) {}
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    Scene* scene = nullptr;
    Point3d eye;
    Point3d target;
    float roll;
    Camera* next = nullptr;
};

// The objects and cameras drawn into one frame; only the first camera is used.
class Scene {
public:
    explicit Scene(uint32_t* frame) : frame(frame), view(new Matrix4d) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    uint32_t* frame;
    Matrix4d* view;  // world to camera, rebuilt by every transform
    int32_t objectCount = 0;
    Object3d* firstObject = nullptr;
    Object3d* lastObject = nullptr;
    Camera* firstCamera = nullptr;
    Camera* lastCamera = nullptr;
};

// Append to the scene's lists (the scene then owns the record); return 1.
int32_t addObject(Scene* scene, Object3d* object);
int32_t addCamera(Scene* scene, Camera* camera);
// Appends a key (the object then owns it); pointCount becomes the key's time
// minus 1, truncated toward zero. Returns 1.
int32_t addKey(Object3d* object, Key* key);

// Fills an empty scene: one camera at (100, 100, 100) looking at the origin,
// and one object drawn with the sprite, with 131 keys at random positions
// (three draws of nextValue each, x, y and z, in key order).
void buildScene(Scene* scene, Image* sprite, int32_t (*nextValue)());
