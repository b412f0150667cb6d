/*
 * Runs the winch as a small state machine stepped by physics. The commands only set targetSpeed
 * and the sounds; fixedUpdate eases ladderSpeed toward it and adds that speed to ladderOneLength,
 * the length paid out for the newest segment. When that length passes HeightLadder a new segment
 * takes over at the winch, and when it drops below zero the newest is destroyed and the one below
 * takes its place. ladderRoot must stay the last entry of allLadder, and the first segment has to
 * exist before anything moves.
 */
#include "game/vehicle/Ladder.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

SL_REGISTER_COMPONENT(Ladder) {
    using L = Ladder;
    t.field("LadderRigged", &L::LadderRigged)
        .field("MaxLadders", &L::MaxLadders)
        .field("HeightLadder", &L::HeightLadder)
        .field("MaxSpeed", &L::MaxSpeed)
        .field("AccSpeed", &L::AccSpeed)
        .field("isLadderReady", &L::isLadderReady)
        .field("ladderOneLength", &L::ladderOneLength)
        .field("ladderSpeed", &L::ladderSpeed)
        .field("targetSpeed", &L::targetSpeed)
        .field("treuilDebut", &L::treuilDebut)
        .field("treuilFin", &L::treuilFin)
        .field("lowerAtStart", &L::lowerAtStart)
        .state("segments", &L::Segments)
        .state("isLadderReady", &L::isLadderReady)
        .state("ladderSpeed", &L::ladderSpeed)
        .handler("ExtandRope", &L::ExtandRope)
        .handler("RetractRope", &L::RetractRope)
        .handler("StopRope", &L::StopRope)
        .handler("TargetSpeed", &L::TargetSpeed);
}

using sl::approximately;

sl::RigidBody* Ladder::bodyOf(const sl::Ref<sl::GameObject>& segment) {
    sl::GameObject* go = segment.get();
    return go ? go->getComponent<sl::RigidBody>() : nullptr;
}

void Ladder::start() {
    if (sl::GameObject* anchor = scene().find("PlayerLadder")) target = anchor;
    else sl::Log::warning("Ladder on '" + transform().path() + "': no object named \"PlayerLadder\"");
    for (auto* s : {treuilDebut.get(), treuilFin.get()})
        if (s) s->setVolume(kWinchVolume);
    allLadder.clear();
    if (sl::GameObject* first = spawnSegment()) {
        ladderRoot = first;
        allLadder.emplace_back(first);
    }
    // Comes after the first segment is listed, because ExtandRope decides from the segment count.
    if (lowerAtStart) ExtandRope();
}

// Creates a segment at the winch point's pose, as a child of this object. Returns null when there
// is no winch point, no prefab name or the prefab fails to load; the caller does the listing and
// sets ladderRoot.
sl::GameObject* Ladder::spawnSegment() {
    sl::GameObject* anchor = target.get();
    if (!anchor || LadderRigged.empty()) return nullptr;
    std::string error;
    auto prefab = engine().resources().loadPrefab(LadderRigged, error);
    if (!prefab) {
        sl::Log::error("Ladder on '" + transform().path() + "': segment '" + LadderRigged + "': " + error);
        return nullptr;
    }
    sl::Transform& a = anchor->transform();
    sl::GameObject& segment = sl::instantiate(scene(), *prefab, a.position(), a.rotation(), &transform());
    // Kinematic while it is at the winch, so gravity and the segments below cannot drag it away.
    if (auto* rb = segment.getComponent<sl::RigidBody>()) rb->setKinematic(true);
    return &segment;
}

// Sounds react only to a change: going from 0 to 0.01 starts the loop, a second 0.01 leaves it
// running, 0 stops it and plays the end sound, and a second 0 is silent. That lets fixedUpdate ask
// for 0 on successive steps.
void Ladder::TargetSpeed(float v) {
    if (v == 0 && targetSpeed != 0) {
        if (auto* running = treuilDebut.get()) running->stop();
        if (auto* stop = treuilFin.get()) stop->play();
    } else if (v != 0 && v != targetSpeed) {
        if (auto* running = treuilDebut.get()) {
            running->setLoop(true);
            running->play();
        }
    }
    targetSpeed = v;
}

void Ladder::ExtandRope() {
    isLadderReady = false;
    // With MaxLadders at 10 the winch starts with up to 8 segments out; from 9 on the ladder is
    // reported ready at once.
    if (Segments() < MaxLadders - 1) TargetSpeed(MaxSpeed);
    else isLadderReady = true;
}

void Ladder::RetractRope() {
    isLadderReady = false;
    // The first segment is never taken away, so with one left there is nothing to haul in.
    if (Segments() > 1) TargetSpeed(-MaxSpeed);
    else isLadderReady = true;
}

void Ladder::StopRope() {
    isLadderReady = false;
    TargetSpeed(0);
}

// Zeroes the current speed too, so the ladder halts at once, whereas StopRope lets it ease out.
void Ladder::stopWinch() {
    TargetSpeed(0);
    ladderSpeed = 0;
}

void Ladder::fixedUpdate() {
    sl::GameObject* anchor = target.get();
    sl::GameObject* root = ladderRoot.get();
    if (!anchor || !root) return;
    const sl::Transform& a = anchor->transform();
    // Counted before this step adds or removes a segment; the branches below all use this value.
    const int n = Segments();
    // 1. The newest segment hangs at the winch, paid out by ladderOneLength.
    root->transform().setPositionAndRotation(a.position() - sl::Vec3(0, ladderOneLength, 0), a.rotation());

    // 2. The winch eases toward its wanted speed.
    ladderSpeed += (targetSpeed - ladderSpeed) * std::min(time().deltaTime() * AccSpeed, 1.0f);
    // The easing closes a share of the gap each step, 2 % for a 0.02 s step at AccSpeed 1, so the
    // ladder coasts on after the wanted speed becomes 0 until it is practically still.
    if (approximately(ladderSpeed, 0)) return;

    const bool payingOut = ladderSpeed > 0;
    // 3. The last segment that fits: stop asking for more (this step still moves).
    if (payingOut && n + 1 == MaxLadders) {
        TargetSpeed(0);
        isLadderReady = true;
    }
    // A positive speed moves the segment down, a negative one up.
    auto moveRoot = [&](sl::GameObject& segment) {
        if (sl::RigidBody* rb = segment.getComponent<sl::RigidBody>())
            rb->movePosition(segment.transform().position() - sl::Vec3(0, ladderSpeed, 0));
        else
            segment.transform().setPosition(segment.transform().position() - sl::Vec3(0, ladderSpeed, 0));
    };

    if ((payingOut && n < MaxLadders) || (!payingOut && n > 1)) {
        // 4. Pay out or haul in one segment length at a time.
        moveRoot(*root);
        ladderOneLength += ladderSpeed;
        // At 0.01 m per step a 0.45 m segment takes about 45 steps to pay out.
        if (ladderOneLength > HeightLadder) {
            ladderOneLength = 0;
            sl::GameObject* fresh = spawnSegment();
            if (!fresh) return;
            // The old newest segment now hangs from the fresh one.
            if (auto* hinge = root->getComponent<sl::HingeJoint>()) hinge->connectedBody = fresh->getComponent<sl::RigidBody>();
            // Let go only once its hinge has been given the new segment's body, so that it hangs
            // instead of falling.
            if (auto* rb = root->getComponent<sl::RigidBody>()) rb->setKinematic(false);
            ladderRoot = fresh;
            allLadder.emplace_back(fresh);
        } else if (ladderOneLength < 0) {
            // The segment below already hangs a full length down, so hauling continues from there.
            ladderOneLength = HeightLadder;
            allLadder.pop_back();
            scene().destroy(*root);
            // The list cannot be empty here, since this branch hauls in only with more than one
            // segment.
            ladderRoot = allLadder.back();
            if (sl::RigidBody* rb = bodyOf(ladderRoot)) rb->setKinematic(true);
        }
    } else if (!payingOut && n == 1) {
        // 5. The last segment reels in fully and stays.
        ladderOneLength += ladderSpeed;
        // Speed is zeroed before moveRoot reads it, so the final call leaves the segment where it
        // is.
        if (ladderOneLength < 0) {
            TargetSpeed(0);
            ladderOneLength = 0;
            ladderSpeed = 0;
        }
        moveRoot(*root);
    } else {
        // 6. Paying out at full length.
        stopWinch();
    }
}
