// Scene records: list appends, key times and pointCount, the scene built at
// start from the shared random sequence, and release of everything owned.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>

#include "base/random.h"
#include "engine3d/scene.h"
#include "image/image.h"

namespace {

// The scene keeps the frame pointer as given, starts with an identity view matrix of its own, and
// begins with empty object and camera lists.
TEST(Scene, ConstructionStartsEmptyWithIdentityView) {
    uint32_t pixels[4] = {};
    Scene scene(pixels);
    EXPECT_EQ(scene.frame, pixels);
    ASSERT_NE(scene.view, nullptr);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ((*scene.view)[i][j], i == j ? 1.0f : 0.0f);
    }
    EXPECT_EQ(scene.objectCount, 0);
    EXPECT_EQ(scene.firstObject, nullptr);
    EXPECT_EQ(scene.lastObject, nullptr);
    EXPECT_EQ(scene.firstCamera, nullptr);
    EXPECT_EQ(scene.lastCamera, nullptr);
}

TEST(Scene, AddObjectAppendsAtTheTail) {
    Scene scene(nullptr);
    Object3d* first = new Object3d(nullptr);
    // The self-link would make the list cyclic if addObject kept it.
    first->next = first;  // a stale link is overwritten
    // addObject returns 1, links the object at the tail, clears its next link, sets its scene back
    // pointer and bumps objectCount.
    EXPECT_EQ(addObject(&scene, first), 1);
    EXPECT_EQ(scene.firstObject, first);
    EXPECT_EQ(scene.lastObject, first);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(first->scene, &scene);
    Object3d* second = new Object3d(nullptr);
    EXPECT_EQ(addObject(&scene, second), 1);
    EXPECT_EQ(scene.firstObject, first);
    EXPECT_EQ(scene.lastObject, second);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(scene.objectCount, 2);
}

TEST(Scene, AddCameraAppendsAtTheTail) {
    Scene scene(nullptr);
    Camera* first = new Camera(Point3d(1, 2, 3), Point3d(4, 5, 6), 0.5f);
    // A camera gets its scene pointer only when it is added.
    EXPECT_EQ(first->scene, nullptr);
    EXPECT_EQ(addCamera(&scene, first), 1);
    EXPECT_EQ(scene.firstCamera, first);
    EXPECT_EQ(scene.lastCamera, first);
    Camera* second = new Camera(Point3d(0, 0, 0), Point3d(0, 0, 1), 0.0f);
    EXPECT_EQ(addCamera(&scene, second), 1);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(scene.lastCamera, second);
    EXPECT_EQ(second->scene, &scene);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(scene.objectCount, 0);  // cameras are not counted
}

TEST(Object3d, ConstructionDefaults) {
    Object3d object(nullptr);
    // New objects start dirty, so the first transform resamples; the point arrays are allocated
    // later.
    EXPECT_EQ(object.dirty, 1);
    EXPECT_EQ(object.keyCount, 0);
    EXPECT_EQ(object.pointCount, 0);
    EXPECT_EQ(object.firstKey, nullptr);
    EXPECT_EQ(object.lastKey, nullptr);
    EXPECT_EQ(object.localPoints, nullptr);
    EXPECT_EQ(object.viewPoints, nullptr);
    EXPECT_EQ(object.position.x, 0.0f);
    EXPECT_EQ(object.position.y, 0.0f);
    EXPECT_EQ(object.position.z, 0.0f);
    EXPECT_EQ(object.scene, nullptr);
    EXPECT_EQ(object.next, nullptr);
}

TEST(Object3d, AddKeySetsPointCountFromTheLastKeyTime) {
    struct Case {
        float time;
        int32_t pointCount;
    };
    // pointCount is the last key's time minus 1, truncated toward zero: 0 gives -1, 1.9 gives 0.9
    // -> 0, 0.5 gives -0.5 -> 0, -0.5 gives -1.5 -> -1, and 2032.3665 gives 2031. Only the latest
    // key counts, even when its time is below an earlier one, and keys are kept in append order
    // without sorting.
    const Case cases[] = {{0.0f, -1}, {1.9f, 0}, {2.0f, 1}, {0.5f, 0}, {-0.5f, -1}, {2032.3665f, 2031}};
    Object3d object(nullptr);
    int32_t count = 0;
    for (const Case& c : cases) {
        Key* key = new Key(c.time, Point3d(1, 2, 3));
        EXPECT_EQ(addKey(&object, key), 1);
        ++count;
        EXPECT_EQ(object.pointCount, c.pointCount) << c.time;
        EXPECT_EQ(object.keyCount, count);
        EXPECT_EQ(object.lastKey, key);
        EXPECT_EQ(key->next, nullptr);
    }
    // The list runs from the first key through every append in order.
    const Key* key = object.firstKey;
    for (const Case& c : cases) {
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->time, c.time);
        key = key->next;
    }
    EXPECT_EQ(key, nullptr);
}

// The generator's sequence from state 1, independent of the show's code.
class ReferenceRandom {
public:
    int32_t next() {
        // The unsigned state wraps mod 2^32; the output is bits 16..30, a value in 0..32767.
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    }

private:
    uint32_t state = 1;
};

class BuiltScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared generator is reset so its sequence starts where ReferenceRandom starts.
        randomState = 1;
        scene = new Scene(frameMarker);
        buildScene(scene, &sprite, nextRandom);
    }
    void TearDown() override { delete scene; }
    // Only the address matters here: it shows that the scene stores the frame pointer unchanged.
    uint32_t frameMarker[1] = {};
    Image sprite{1, 1, 32, {1, 2, 3, 4}};
    Scene* scene = nullptr;
};

TEST_F(BuiltScene, OneCameraLookingAtTheOriginFromOneHundred) {
    const Camera* camera = scene->firstCamera;
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->next, nullptr);
    EXPECT_EQ(scene->lastCamera, camera);
    EXPECT_EQ(camera->scene, scene);
    EXPECT_EQ(camera->eye.x, 100.0f);
    EXPECT_EQ(camera->eye.y, 100.0f);
    EXPECT_EQ(camera->eye.z, 100.0f);
    EXPECT_EQ(camera->target.x, 0.0f);
    EXPECT_EQ(camera->target.y, 0.0f);
    EXPECT_EQ(camera->target.z, 0.0f);
    EXPECT_EQ(camera->roll, 0.0f);
    // buildScene leaves the view at identity; only buildViewMatrix computes it.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_EQ((*scene->view)[i][j], i == j ? 1.0f : 0.0f);
    }
    EXPECT_EQ(scene->frame, frameMarker);
}

TEST_F(BuiltScene, OneObjectWith131KeysFromTheFirst393Draws) {
    ASSERT_EQ(scene->objectCount, 1);
    const Object3d* object = scene->firstObject;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->next, nullptr);
    EXPECT_EQ(object->image, &sprite);
    // 131 keys x 3 coordinates = 393 draws.
    EXPECT_EQ(object->keyCount, 131);
    EXPECT_EQ(object->pointCount, 2031);
    EXPECT_EQ(object->dirty, 1);
    EXPECT_EQ(object->localPoints, nullptr);
    EXPECT_EQ(object->viewPoints, nullptr);

    struct Expected {
        int index;
        float x, y, z;
    };
    const Expected worked[] = {{0, -42, 78, -47}, {1, -5, -69, -53}, {2, 50, -21, -28}, {130, -22, -58, 24}};
    ReferenceRandom reference;
    // The spacing is rounded to float before the double multiply: key 1 is 2048 x float(1 / 131) =
    // 15.633588, and key 130 is 2032.3665, which gives pointCount 2031.
    const float spacing = static_cast<float>(1.0 / 131);
    const Key* key = object->firstKey;
    float previousTime = -1.0f;
    for (int i = 0; i < 131; ++i) {
        ASSERT_NE(key, nullptr);
        // Draws are consumed as x, y, z per key, in key order; each draw % 160 - 80 lies in
        // -80..79.
        const float x = static_cast<float>(reference.next() % 160 - 80);
        const float y = static_cast<float>(reference.next() % 160 - 80);
        const float z = static_cast<float>(reference.next() % 160 - 80);
        EXPECT_EQ(key->position.x, x) << i;
        EXPECT_EQ(key->position.y, y) << i;
        EXPECT_EQ(key->position.z, z) << i;
        EXPECT_EQ(key->time, static_cast<float>(i * 2048.0 * spacing)) << i;
        // Times rise strictly, so key order is also time order here.
        EXPECT_GT(key->time, previousTime) << i;
        previousTime = key->time;
        for (const Expected& e : worked) {
            if (e.index != i) continue;
            EXPECT_EQ(key->position.x, e.x) << i;
            EXPECT_EQ(key->position.y, e.y) << i;
            EXPECT_EQ(key->position.z, e.z) << i;
        }
        if (i == 1) {
            EXPECT_FLOAT_EQ(key->time, 15.633588f);
        }
        if (i == 130) {
            EXPECT_FLOAT_EQ(key->time, 2032.3665f);
            EXPECT_EQ(object->lastKey, key);
        }
        key = key->next;
    }
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(object->firstKey->time, 0.0f);
    // Exactly 393 draws were taken: the next one is the 394th of the sequence.
    EXPECT_EQ(nextRandom(), reference.next());
}

TEST(Scene, DestructionReleasesLongListsIteratively) {
    // A list far longer than any recursion would survive on the stack; the
    // heap in use comes back to what it was, so every record was released
    // (the sanitizer build, whose allocator this count does not see, checks
    // the same with its leak report).
    const std::size_t inUseBefore = mallinfo2().uordblks;
    Scene* scene = new Scene(nullptr);
    for (int o = 0; o < 3; ++o) {
        Object3d* object = new Object3d(nullptr);
        addObject(scene, object);
        for (int i = 0; i < 200000; ++i) addKey(object, new Key(static_cast<float>(i), Point3d(0, 0, 0)));
    }
    for (int c = 0; c < 1000; ++c) addCamera(scene, new Camera(Point3d(0, 0, 0), Point3d(1, 0, 0), 0.0f));
    const std::size_t inUseBuilt = mallinfo2().uordblks;
    delete scene;  // a recursive release would overflow the stack here
    const std::size_t inUseAfter = mallinfo2().uordblks;
    if (inUseBuilt > inUseBefore) {
        // 3 x 200000 = 600000 keys must show in the count, and the release check allows 4096 bytes
        // of tolerance.
        EXPECT_GE(inUseBuilt - inUseBefore, 600000 * sizeof(Key));
        EXPECT_LE(inUseAfter, inUseBefore + 4096) << "records were not released";
    }
}

}  // namespace
