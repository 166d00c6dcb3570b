// Scene records, their list ownership and buildScene. Lists are released
// iteratively so that long key lists never recurse deeply.
#include "engine3d/scene.h"

#include "base/numeric.h"

namespace {

// Deletes every element after the head of a list (the head is being
// destroyed by its caller), one at a time.
template <typename Record>
void deleteRest(Record*& next) {
    // The list is detached from its owner first, and each record's next is cleared before it is
    // deleted. Otherwise that record's own destructor would run deleteRest again and recurse down
    // the list.
    Record* record = next;
    next = nullptr;
    while (record != nullptr) {
        Record* after = record->next;
        record->next = nullptr;
        delete record;
        record = after;
    }
}

constexpr int32_t sceneKeyCount = 131;

}  // namespace

Key::~Key() { deleteRest(next); }

Object3d::~Object3d() {
    Key* key = firstKey;
    firstKey = nullptr;
    lastKey = nullptr;
    // The Key destructor frees every key after this one, so one delete releases the whole list.
    delete key;  // releases the whole key list
    delete[] localPoints;
    delete[] viewPoints;
    // Objects after this one go too, so deleting the first object of a scene frees all of them.
    deleteRest(next);
}

Camera::~Camera() { deleteRest(next); }

Scene::~Scene() {
    // Only the list heads are deleted; each head's destructor releases the rest of its list.
    delete firstObject;
    firstObject = nullptr;
    lastObject = nullptr;
    delete firstCamera;
    firstCamera = nullptr;
    lastCamera = nullptr;
    delete view;
    view = nullptr;
}

int32_t addObject(Scene* scene, Object3d* object) {
    // Appending at the tail keeps the list in insertion order. next is cleared so the record
    // brings no old tail with it.
    object->next = nullptr;
    object->scene = scene;
    if (scene->lastObject == nullptr) {
        scene->firstObject = object;
    } else {
        scene->lastObject->next = object;
    }
    scene->lastObject = object;
    ++scene->objectCount;
    return 1;
}

int32_t addCamera(Scene* scene, Camera* camera) {
    camera->next = nullptr;
    camera->scene = scene;
    if (scene->lastCamera == nullptr) {
        scene->firstCamera = camera;
    } else {
        scene->lastCamera->next = camera;
    }
    scene->lastCamera = camera;
    return 1;
}

int32_t addKey(Object3d* object, Key* key) {
    key->next = nullptr;
    if (object->lastKey == nullptr) {
        object->firstKey = key;
    } else {
        object->lastKey->next = key;
    }
    object->lastKey = key;
    ++object->keyCount;
    // pointCount follows the last key added: its time minus 1, truncated. For the last key of
    // buildScene, time ≈ 2032.37, which gives 2031.
    object->pointCount = truncToInt32(static_cast<double>(key->time) - 1.0);
    return 1;
}

void buildScene(Scene* scene, Image* sprite, int32_t (*nextValue)()) {
    addCamera(scene, new Camera(Point3d(100.0f, 100.0f, 100.0f), Point3d(0.0f, 0.0f, 0.0f), 0.0f));
    Object3d* object = new Object3d(sprite);
    addObject(scene, object);
    // The keys are spaced 2048/131 ≈ 15.6 apart in time, from 0 up to about 2032.4, so none
    // reaches 2048.
    const float keySpacing = static_cast<float>(1.0 / sceneKeyCount);
    for (int32_t i = 0; i < sceneKeyCount; ++i) {
        // Each key draws three values in x, y, z order. A non-negative value maps into -80..79.
        const float x = static_cast<float>(nextValue() % 160 - 80);
        const float y = static_cast<float>(nextValue() % 160 - 80);
        const float z = static_cast<float>(nextValue() % 160 - 80);
        const float time = static_cast<float>(static_cast<double>(i) * 2048.0 * keySpacing);
        addKey(object, new Key(time, Point3d(x, y, z)));
    }
}
