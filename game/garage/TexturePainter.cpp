/*
 * Turns pointer input into sprites laid out in texture space and flattens them into one texture
 * from time to time. On each update the pointer is read first, then the current mode decides
 * whether to move the cursor, place a stamp or end the stroke. Placed stamps are recorded in
 * allBrushes, which undo, the decal setters and the bake all work from. A bake reads the canvas,
 * hands the result to the base material and only then removes the stamps. The saving flag holds
 * back new stamps and the cursor for a short time after a bake.
 */
#include "game/garage/TexturePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Instantiate.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Config.h"

namespace {

constexpr int kCursorOrder = 1 << 30;  // the cursor draws over every stamp

// Bilinear read with clamped edges, as the canvas camera samples a bilinear texture.
sl::Vec4 sample(const sl::Texture& t, sl::Vec2 uv) {
    const auto& d = t.data();
    const int w = t.width(), h = t.height(), c = t.channels();
    // An empty texture, or one with too few bytes for its size, reads as white, so only the tint
    // shows.
    if (w <= 0 || h <= 0 || d.size() < size_t(w) * h * c) return sl::Vec4(1);
    // Texel centres lie at half steps: with w = 4, uv.x = 0.5 gives 1.5, halfway between texels 1
    // and 2, and anything below 0.125 is held at texel 0.
    float x = std::clamp(uv.x * w - 0.5f, 0.0f, float(w - 1));
    float y = std::clamp(uv.y * h - 0.5f, 0.0f, float(h - 1));
    int x0 = int(x), y0 = int(y);
    // In the last column or row both neighbours are the same texel, so the blend stays inside the
    // data.
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int px, int py) {
        const uint8_t* p = &d[(size_t(py) * w + px) * c];
        // Texels without four channels have no alpha to read and count as opaque.
        return sl::Vec4(p[0], p[1], p[2], c == 4 ? p[3] : 255) / 255.0f;
    };
    return glm::mix(glm::mix(at(x0, y0), at(x1, y0), fx), glm::mix(at(x0, y1), at(x1, y1), fx), fy);
}

sl::Vec4 rgba(sl::Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

void TexturePainter::Init() {
    allBrushes.clear();
    nbBrushFromLastClick = 0;
}

void TexturePainter::SetBrushMode(Painter_BrushMode newMode) {
    // Stored before the cursor check, so the mode changes even when there is no cursor object.
    mode = newMode;
    sl::SpriteRenderer* cursor = brushCursor.get();
    if (!cursor) return;
    switch (mode) {
        case Painter_BrushMode::PAINT:
            cursor->sprite = cursorPaint;
            SetCursorScale(brushSize);
            break;
        case Painter_BrushMode::DECAL:
            cursor->sprite = cursorDecal;
            SetCursorScale(decalSize);
            SetCursorRotation(decalRot);
            break;
        default:
            // REPAINT, RENDER and TEXTURE have no preview, so the cursor loses its sprite.
            cursor->sprite = nullptr;
            break;
    }
}

void TexturePainter::SetBrushSize(float newBrushSize) {
    // A slider value of 0.5 stores 1. Stamps read this size only when they are made, so those
    // already placed keep theirs.
    brushSize = 2 * newBrushSize;
    SetCursorScale(brushSize);
}

void TexturePainter::SetBrushColor(sl::Color c) { brushColor = c; }

void TexturePainter::SetDecalSprite(std::shared_ptr<sl::Sprite> s) {
    // Decals already placed hold their own pointer to the earlier sprite; only the cursor and
    // later stamps change.
    cursorDecal = std::move(s);
    if (sl::SpriteRenderer* cursor = brushCursor.get()) cursor->sprite = cursorDecal;
}

void TexturePainter::SetDecalRotation(float newY) {
    decalRot = newY;
    SetCursorRotation(decalRot);
    // The angle is negated here just as for the cursor and for new stamps, so all three agree: 30
    // degrees gives z = -30.
    if (sl::Transform* decal = LastDecal()) decal->setLocalEulerAngles({0, 0, -decalRot});
}

void TexturePainter::SetDecalSize(float newSize) {
    // A slider value of 2 stores 0.5.
    decalSize = 0.25f * newSize;
    SetCursorScale(decalSize);
    if (sl::Transform* decal = LastDecal()) decal->setLocalScale(sl::Vec3(decalSize));
}

sl::Transform* TexturePainter::LastDecal() const {
    // Searches from the newest record back, passing over paint stamps laid after the decal. It
    // stops at the first decal record, so an empty reference there gives null rather than an older
    // decal. After a bake the list is empty and no decal can be adjusted.
    for (auto it = allBrushes.rbegin(); it != allBrushes.rend(); ++it)
        if (it->isDecal) return it->tBrush.get();
    return nullptr;
}

void TexturePainter::SetCursorScale(float scale) {
    if (sl::SpriteRenderer* cursor = brushCursor.get()) cursor->transform().setLocalScale(sl::Vec3(scale));
}

void TexturePainter::SetCursorRotation(float degrees) {
    if (sl::SpriteRenderer* cursor = brushCursor.get())
        cursor->transform().setLocalEulerAngles({0, 0, -degrees});
}

void TexturePainter::HideCursor() {
    if (sl::SpriteRenderer* cursor = brushCursor.get()) cursor->gameObject().setActive(false);
}

TexturePainter::Pointer TexturePainter::primaryPointer() const {
    sl::Input& in = input();
    Pointer p;
    // Touch wins over the mouse, and only the first touch is followed; further fingers are
    // ignored.
    if (in.touchCount() > 0) {
        const sl::Touch& t = in.touch(0);
        p.id = t.fingerId;
        p.at = t.position;
        p.pressed = t.phase == sl::TouchPhase::Began;
        p.released = t.phase == sl::TouchPhase::Ended || t.phase == sl::TouchPhase::Canceled;
        // A touch that has just begun is both pressed and held, while one that ended or was
        // cancelled is released and not held.
        p.held = !p.released;
    } else {
        p.id = sl::kMousePointerId;
        p.at = in.mousePosition();
        p.pressed = in.getMouseButtonDown(0);
        p.released = in.getMouseButtonUp(0);
        p.held = in.getMouseButton(0);
    }
    return p;
}

bool TexturePainter::HitTestUVPosition(sl::Vec3& canvasPosition) const {
    sl::Camera* cam = sceneCamera.get();
    sl::Camera* canvas = canvasCam.get();
    auto* physics = engine().system<sl::PhysicsWorld>();
    // The output is written only on success, so callers must check the result before they use the
    // position.
    if (!cam || !canvas || !physics) return false;
    // Uses the pointer stored at the start of update(), so a hit test belongs after that step.
    sl::Ray ray = cam->screenPointToRay(pointer_.at);
    sl::RaycastHit hit;
    if (!physics->raycast(ray.origin, ray.direction, kRayLength, uint32_t(carLayer),
                          sl::QueryTriggers::Ignore, hit))
        return false;
    auto* mesh = dynamic_cast<sl::MeshCollider*>(hit.collider);
    // Without texture coordinates there is nowhere on the canvas to put the stamp.
    if (!mesh || !mesh->mesh() || mesh->mesh()->uvs.empty()) return false;
    const float s = canvas->orthographicSize;
    // Puts the middle of the texture at the canvas origin. With an orthographic size of 0.5, uv
    // (0.75, 0.5) becomes (0.25, 0), and the whole texture spans one canvas unit.
    canvasPosition = {hit.textureCoord.x - s, hit.textureCoord.y - s, 0};
    return true;
}

void TexturePainter::update() {
    // Must come first: the hit tests and the cursor below all read this stored pointer.
    pointer_ = primaryPointer();
    // The paint surfaces follow their car parts; rays see the poses of the last physics sync.
    if (pointer_.pressed || isPainting)
        if (auto* physics = engine().system<sl::PhysicsWorld>()) physics->syncTransforms();
    sl::Vec3 at;
    // A press on the paint panel is the panel's, even where the car shows behind it.
    auto pressOnCar = [&] {
        // Tested first, so the panel check and the ray are spent only on the frame of the press.
        if (!pointer_.pressed) return false;
        auto* ui = engine().system<sl::UiSystem>();
        if (ui && ui->isPointerOverWidget(pointer_.id)) return false;
        return HitTestUVPosition(at);
    };
    switch (mode) {
        case Painter_BrushMode::PAINT:
            if (pressOnCar()) {
                nbBrushFromLastClick = 0;
                isPainting = true;
            }
            // Testing held as well as released ends the stroke even if the release itself was not
            // seen. No stamp is laid on the ending frame.
            if (isPainting && (pointer_.released || !pointer_.held)) {
                isPainting = false;
                HideCursor();
            } else if (isPainting) {
                UpdateBrushCursor();
                // Runs on each update while the pointer is held, the press frame included, so a
                // stroke is a row of separate stamps.
                DoAction();
            }
            break;
        case Painter_BrushMode::DECAL:
            if (pressOnCar()) {
                nbBrushFromLastClick = 0;
                isPainting = true;
            }
            if (isPainting && (pointer_.released || !pointer_.held)) {
                // The decal is placed on release; dragging before that only moves the preview.
                // DoAction casts its own ray, so a release off the car leaves no decal.
                DoAction();
                isPainting = false;
                HideCursor();
            } else if (isPainting) {
                UpdateBrushCursor();
            }
            break;
        case Painter_BrushMode::REPAINT:
            if (pressOnCar()) {
                nbBrushFromLastClick = 0;
                isPainting = true;
                // One stamp per press: holding or dragging adds nothing in this mode.
                DoAction();
            }
            if (isPainting && pointer_.released) isPainting = false;
            break;
        case Painter_BrushMode::RENDER:
        case Painter_BrushMode::TEXTURE:
            // A stroke still open when the mode changes to one of these ends at the next update.
            isPainting = false;
            break;
    }
}

void TexturePainter::UpdateBrushCursor() {
    sl::SpriteRenderer* cursor = brushCursor.get();
    if (!cursor) return;
    sl::Vec3 at;
    // Staying hidden during the saving window keeps the preview out of the canvas around a bake.
    if (saving || !HitTestUVPosition(at)) {
        cursor->gameObject().setActive(false);
        return;
    }
    cursor->sortingOrder = kCursorOrder;
    cursor->gameObject().setActive(true);
    sl::Transform* container = brushContainer.get();
    // The hit position is relative to the canvas origin, so the container's world position is
    // added to place the cursor over the same spot as a stamp.
    cursor->transform().setPosition(at + (container ? container->position() : sl::Vec3(0)));
}

void TexturePainter::DoAction() {
    HaveToSave = true;
    // Attempts inside the saving window return here, so they are neither stamped nor counted.
    if (saving) return;
    sl::Vec3 at;
    sl::Transform* container = brushContainer.get();
    if (container && HitTestUVPosition(at)) {
        const char* path = mode == Painter_BrushMode::DECAL   ? kDecalEntity
                           : mode == Painter_BrushMode::PAINT ? kBrushEntity
                           : mode == Painter_BrushMode::REPAINT ? kRepaintEntity
                                                                : nullptr;
        // RENDER and TEXTURE give a null path, which skips both the load and the warning.
        auto prefab = path ? engine().resources().load(path) : nullptr;
        if (path && !prefab) sl::Log::warning(std::string("painter: stamp '") + path + "' missing");
        if (prefab) {
            // Created under the container, so the canvas position from the hit test serves as its
            // local position below.
            sl::GameObject& stamp = sl::instantiate(scene(), *prefab, container);
            sl::SpriteRenderer* sprite = stamp.getComponent<sl::SpriteRenderer>();
            float scale = 1;
            if (mode == Painter_BrushMode::DECAL) {
                if (sprite) sprite->sprite = cursorDecal;
                scale = decalSize;
                stamp.transform().setLocalEulerAngles({0, 0, -decalRot});
            } else if (mode == Painter_BrushMode::PAINT) {
                if (sprite) sprite->color = brushColor;
                brushColor.a = 1;
                scale = brushSize;
            } else {
                if (sprite) sprite->color = brushColor;
                scale = kRepaintScale;
            }
            // Each stamp gets a higher order than the one before, so overlapping paint stacks in
            // the order it was laid.
            if (sprite) sprite->sortingOrder = ++stampOrder_;
            stamp.transform().setLocalScale(sl::Vec3(scale));
            stamp.transform().setLocalPosition(at);
            // The number stored with a stamp is its place in the stroke, so the newest record also
            // tells how long the stroke is. UndoLastBrush relies on this.
            ++nbBrushFromLastClick;
            allBrushes.push_back({&stamp.transform(), nbBrushFromLastClick, mode == Painter_BrushMode::DECAL});
        }
    }
    // Baking at the limit keeps the number of live sprites bounded. Misses count too; if nothing
    // was stamped, SaveTexture returns early, the counter stays and the next attempt tries again.
    if (++brushCounter >= MAX_BRUSH_COUNT) SaveTexture(false);
}

void TexturePainter::DestroyStamps() {
    for (auto& record : allBrushes)
        if (sl::Transform* t = record.tBrush.get()) {
            // Off at once: a bake or a read-back later in this frame must not see it.
            t->gameObject().setActive(false);
            scene().destroy(t->gameObject());
        }
    allBrushes.clear();
    // With no stamps left to stack above, the draw order can start over.
    stampOrder_ = 0;
}

void TexturePainter::ClearBrushes() {
    DestroyStamps();
    nbBrushFromLastClick = 0;
}

void TexturePainter::UndoLastBrush() {
    if (allBrushes.empty()) return;
    // Strokes of three and two stamps leave the numbers 1 2 3 1 2, so the last record says to
    // remove two.
    const int n = allBrushes.back().nbBrushed;
    // If a bake falls after the fourth stamp, the next one is number 5 in a list of one, and
    // nothing is removed.
    if (int(allBrushes.size()) < n) return;  // a bake took the start of this stroke
    for (int i = 0; i < n; ++i) {
        if (sl::Transform* t = allBrushes.back().tBrush.get()) {
            // Switched off at once for the same reason as in DestroyStamps.
            t->gameObject().setActive(false);
            scene().destroy(t->gameObject());
        }
        allBrushes.pop_back();
    }
    // Takes back only the removed stamps; attempts that missed the car stay counted.
    brushCounter -= n;
}

std::shared_ptr<sl::Texture> TexturePainter::ReadCanvas() {
    sl::RenderTexture* target = canvasTexture.get();
    sl::Camera* canvas = canvasCam.get();
    if (!target || !canvas) return nullptr;
    const int w = target->width(), h = target->height();
    // Same size as the canvas, so pixels are copied one to one without scaling.
    auto out = std::make_shared<sl::Texture>(w, h, sl::TextureFormat::RGB24, false);
    // Stamps placed this frame are not drawn yet: draw the canvas now and read it back.
    auto* renderer = engine().system<sl::Renderer>();
    // If there is no renderer, or the draw or the read-back fails, the CPU path below fills the
    // same texture instead.
    if (renderer && renderer->renderNow(*canvas) && out->readPixels(*target, 0, 0, w, h, 0, 0)) return out;

    // No GL (headless runs): the same picture on the CPU, the base then each stamp in order.
    const float s = canvas->orthographicSize;
    // Starts as opaque black, which stays where no base material is set.
    std::vector<sl::Vec4> px(size_t(w) * h, sl::Vec4(0, 0, 0, 1));
    if (baseMaterial) {
        const sl::Vec4 tint = rgba(baseMaterial->color);
        const auto base = baseMaterial->mainTexture();
        const sl::Vec2 st = baseMaterial->mainTextureScale(), off = baseMaterial->mainTextureOffset();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Samples at pixel centres: with w = 4, the first column reads uv.x = 0.125.
                sl::Vec2 uv((x + 0.5f) / w, (y + 0.5f) / h);
                px[size_t(y) * w + x] = tint * (base ? sample(*base, uv * st + off) : sl::Vec4(1));
            }
    }
    const sl::Transform* container = brushContainer.get();
    // Brings stamps into the container's space, where the hit test placed them. Without a
    // container, world space is taken as canvas space.
    const sl::Mat4 toCanvas = container ? container->worldToLocalMatrix() : sl::Mat4(1.0f);
    // The list runs oldest first and the sorting orders rise with it, so blending in list order
    // gives the same stacking as the renderer.
    for (const auto& record : allBrushes) {
        const sl::Transform* t = record.tBrush.get();
        const sl::SpriteRenderer* sr = t ? t->gameObject().getComponent<sl::SpriteRenderer>() : nullptr;
        if (!sr || !sr->isActiveAndEnabled() || !sr->sprite || !sr->sprite->texture()) continue;
        const sl::Sprite& sprite = *sr->sprite;
        const sl::Vec2 size = sprite.worldSize();
        // Moves the quad's centre away from the pivot: a centred pivot gives no shift, while pivot
        // (0, 0) on a 2 by 2 sprite shifts it by (1, 1).
        const sl::Vec2 pivotShift = (sl::Vec2(0.5f) - sprite.pivot()) * size;
        // Unit quad (-0.5..0.5) → canvas, as the renderer places a sprite.
        const sl::Mat4 quad = toCanvas * t->localToWorldMatrix() *
                              glm::translate(sl::Mat4(1.0f), sl::Vec3(pivotShift, 0)) *
                              glm::scale(sl::Mat4(1.0f), sl::Vec3(size.x * (sr->flipX ? -1 : 1),
                                                                  size.y * (sr->flipY ? -1 : 1), 1));
        // The inverse takes each canvas pixel back into the unit quad, so every covered pixel is
        // filled once, without gaps, however the stamp is turned.
        const sl::Mat4 inv = glm::inverse(quad);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        // All four corners are needed, as a turned quad can have its extremes at any of them.
        for (sl::Vec2 c : {sl::Vec2(-0.5f, -0.5f), sl::Vec2(0.5f, -0.5f), sl::Vec2(-0.5f, 0.5f), sl::Vec2(0.5f, 0.5f)}) {
            sl::Vec4 p = quad * sl::Vec4(c, 0, 1);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        // Canvas (u - s, v - s) → pixel.
        const int px0 = std::max(0, int(std::floor((x0 + s) * w))), px1 = std::min(w - 1, int(std::ceil((x1 + s) * w)));
        // Rounds outwards and clamps to the image: with s = 0.5 and h = 1024, y0 = -0.25 starts at
        // row 256. A stamp far outside the canvas ends up with its first row past its last, so the
        // loop does not run.
        const int py0 = std::max(0, int(std::floor((y0 + s) * h))), py1 = std::min(h - 1, int(std::ceil((y1 + s) * h)));
        const sl::Rect r = sprite.uvRect();
        const sl::Vec4 tint = rgba(sr->color);
        for (int y = py0; y <= py1; ++y)
            for (int x = px0; x <= px1; ++x) {
                sl::Vec4 q = inv * sl::Vec4((x + 0.5f) / w - s, (y + 0.5f) / h - s, 0, 1);
                // The box around a turned stamp also holds pixels outside the quad itself; they
                // are left alone.
                if (q.x < -0.5f || q.x > 0.5f || q.y < -0.5f || q.y > 0.5f) continue;
                // Maps the quad onto the sprite's own rectangle in its texture, so q = (0, 0)
                // reads the middle of that rectangle.
                sl::Vec2 uv(r.x + (q.x + 0.5f) * r.width, r.y + (q.y + 0.5f) * r.height);
                sl::Vec4 c = tint * sample(*sprite.texture(), uv);
                sl::Vec4& d = px[size_t(y) * w + x];
                // Ordinary alpha blending: an alpha of 0.25 keeps three quarters of the paint
                // below. The canvas itself stays opaque.
                d = sl::Vec4(glm::mix(sl::Vec3(d), sl::Vec3(c), c.w), 1);
            }
    }
    std::vector<uint8_t> bytes(size_t(w) * h * 3);
    // Tints can push a channel past 1, so it is clamped before the conversion; 0.5 gives 127.5 and
    // rounds to 128. Alpha is dropped because the output is RGB24.
    for (size_t i = 0; i < px.size(); ++i)
        for (int k = 0; k < 3; ++k)
            bytes[i * 3 + k] = uint8_t(std::lround(std::clamp(px[i][k], 0.0f, 1.0f) * 255));
    out->setData(bytes);
    return out;
}

void TexturePainter::SaveTexture(bool SaveOnHDD) {
    // Without stamps there is nothing new to bake, but a request to write the file still goes on.
    if (allBrushes.empty() && !SaveOnHDD) return;
    // Must precede ReadCanvas, or the cursor would be baked into the paint.
    HideCursor();
    saving = true;
    // Counting towards the next automatic bake starts again here.
    brushCounter = 0;
    if (auto texture = ReadCanvas()) {
        texture->apply();
        baked_ = texture;
        // The new base already shows the stamps, so they have to go afterwards; left in place,
        // translucent ones would be blended a second time.
        if (baseMaterial) baseMaterial->setMainTexture(texture);
    } else {
        sl::Log::warning("painter: no canvas to bake (canvasTexture or canvasCam missing)");
    }
    // The stroke count stays: a stroke that goes on after this bake cannot be undone.
    DestroyStamps();
    if (SaveOnHDD && baked_) {
        if (Config::DEBUG) sl::Log::info("Save texture : " + currentFilePath);
        if (currentFilePath.empty()) {
            sl::Log::warning("painter: no paint file to write");
        } else {
            // Written next to the file and renamed over it: a crash keeps the old paint whole.
            engine().device().writeFileAtomic(currentFilePath, baked_->encodeJpeg(75));
        }
    }
    cancelInvoke("ReleaseSaving");  // the window runs from the latest bake
    invoke("ReleaseSaving", kSavingWindow, [this] { saving = false; });
}

void TexturePainter::SaveTextureOnHDD(const std::string& filePath) {
    // The path is kept, so a later SaveTexture(true) writes to the same file.
    currentFilePath = filePath;
    SaveTexture(true);
}

SL_REGISTER_COMPONENT(TexturePainter) {
    // The stamp list, the baked texture and the pointer are not registered; a new component starts
    // with them empty.
    t.field("brushCursor", &TexturePainter::brushCursor)
        .field("brushContainer", &TexturePainter::brushContainer)
        .field("sceneCamera", &TexturePainter::sceneCamera)
        .field("canvasCam", &TexturePainter::canvasCam)
        .field("cursorPaint", &TexturePainter::cursorPaint)
        .field("cursorDecal", &TexturePainter::cursorDecal)
        .field("canvasTexture", &TexturePainter::canvasTexture)
        .field("baseMaterial", &TexturePainter::baseMaterial)
        .field("carLayer", &TexturePainter::carLayer)
        .field("mode", &TexturePainter::mode)
        .field("brushSize", &TexturePainter::brushSize)
        .field("brushColor", &TexturePainter::brushColor)
        .field("brushCounter", &TexturePainter::brushCounter)
        .field("MAX_BRUSH_COUNT", &TexturePainter::MAX_BRUSH_COUNT)
        .field("decalSize", &TexturePainter::decalSize)
        .field("decalRot", &TexturePainter::decalRot)
        .field("saving", &TexturePainter::saving)
        .field("isPainting", &TexturePainter::isPainting)
        .field("HaveToSave", &TexturePainter::HaveToSave)
        .field("nbBrushFromLastClick", &TexturePainter::nbBrushFromLastClick)
        .field("currentFilePath", &TexturePainter::currentFilePath);
}
