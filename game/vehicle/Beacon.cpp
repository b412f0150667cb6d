/*
 * Gathers the rings beneath this object once at start, inactive ones included, then lowers them
 * each frame and wraps them round.
 */
#include "game/vehicle/Beacon.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/vehicle/BeaconRing.h"

SL_REGISTER_COMPONENT(Beacon) { t.field("minY", &Beacon::minY).field("maxY", &Beacon::maxY).field("Speed", &Beacon::Speed); }

void Beacon::start() {
    rings.clear();
    for (BeaconRing* r : gameObject().getComponentsInChildren<BeaconRing>(true)) rings.emplace_back(r);
}

void Beacon::update() {
    const float step = Speed * time().deltaTime();
    for (auto& ref : rings) {
        BeaconRing* ring = ref.get();
        if (!ring) continue;
        sl::Transform& t = ring->transform();
        sl::Vec3 p = t.localPosition();
        p.y -= step;
        // Adding the height instead of jumping to maxY keeps the spacing: from 0 to 10, a ring at
        // -0.5 reappears at 9.5.
        if (p.y < minY) p.y += maxY - minY;
        t.setLocalPosition(p);
    }
}
