/*
 * Finds the key a click lands on by measuring its distance to each key's centre in a table of the
 * face.
 */
#include "host/key_table.h"

// A missing row would still compile, filled with zeros as code 0 at (0, 0). The nearest centres
// lie 47 apart, so with a radius of 20 a click matches one row at most.
const FaceKey kFaceKeys[kKeyCount] = {
    {Key0, {304, 863}, {42, 17}},     {Key1, {205, 722}, {44, 18}},
    {Key2, {305, 722}, {44, 19}},     {Key3, {405, 722}, {47, 18}},
    {Key4, {205, 770}, {45, 17}},     {Key5, {305, 770}, {44, 16}},
    {Key6, {405, 770}, {46, 18}},     {Key7, {205, 817}, {42, 17}},
    {Key8, {305, 817}, {42, 16}},     {Key9, {404, 817}, {42, 17}},
    {KeySpace, {205, 865}, {42, 18}}, {KeyClear, {404, 865}, {43, 18}},
    {KeyPower, {125, 687}, {31, 31}}, {KeyExit, {485, 687}, {33, 31}},
    {KeyOk, {303, 593}, {68, 35}},    {KeyLeft, {195, 593}, {34, 59}},
    {KeyRight, {415, 593}, {42, 60}}, {KeyDown, {303, 662}, {85, 34}},
    {KeyUp, {303, 520}, {85, 28}},    {KeyF1, {191, 463}, {34, 23}},
    {KeyF2, {267, 463}, {36, 21}},    {KeyF3, {342, 463}, {36, 22}},
    {KeyF4, {417, 463}, {35, 21}},
};

int keyAtPoint(int32_t x, int32_t y) {
    return keyAtPoint(kFaceKeys, kKeyCount, x, y);
}

int keyAtPoint(const FaceKey* keys, int count, int32_t x, int32_t y) {
    int hit = -1;
    for (int i = 0; i < count; ++i) {
        // Wide differences, and no squaring far away: a script may click anywhere.
        const int64_t dx = int64_t{keys[i].centre.x} - x;
        const int64_t dy = int64_t{keys[i].centre.y} - y;
        if (dx <= -kKeyHitRadius || dx >= kKeyHitRadius) continue;
        if (dy <= -kKeyHitRadius || dy >= kKeyHitRadius) continue;
        // Strictly inside the circle: 14 off both ways gives 392, below 400, and hits; 15 both
        // ways gives 450 and misses, although the tests above let it through.
        if (dx * dx + dy * dy < kKeyHitRadius * kKeyHitRadius) hit = keys[i].code;
    }
    return hit;
}
