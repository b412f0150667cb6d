#pragma once
// Paints the car body with a finger. The body's material shows `canvasTexture`, which an
// orthographic canvas camera draws from a base quad (`baseMaterial`, the paint so far) and one
// sprite per stamp under `brushContainer`. A touch becomes a stamp at the texture coordinate the
// touch ray hits on the body's mesh collider. A bake reads the canvas back into a plain texture
// that becomes the new base, drops the stamps and, when asked, writes the car's paint file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace sl {
class Camera;
class Material;
class RenderTexture;
class Sprite;
class SpriteRenderer;
class Texture;
class Transform;
}  // namespace sl

enum class Painter_BrushMode { PAINT = 0, DECAL = 1, REPAINT = 2, RENDER = 3, TEXTURE = 4 };

class TexturePainter : public sl::Behaviour {
public:
    /// One unbaked stamp: its object, its 1-based place in its stroke, whether it is a decal.
    struct SaveBrushAndNb {
        sl::Ref<sl::Transform> tBrush;
        int nbBrushed = 0;
        bool isDecal = false;
    };

    static constexpr const char* kBrushEntity = "TexturePainter-Instances/BrushEntity";
    static constexpr const char* kDecalEntity = "TexturePainter-Instances/DecalEntity";
    static constexpr const char* kRepaintEntity = "TexturePainter-Instances/RepaintEntity";
    static constexpr float kRayLength = 200;
    static constexpr float kSavingWindow = 0.1f;  // seconds after a bake without stamps
    static constexpr float kRepaintScale = 5;

    sl::Ref<sl::SpriteRenderer> brushCursor;  // preview at the touch point, inside the canvas
    sl::Ref<sl::Transform> brushContainer;    // parent of the stamps; the canvas origin
    sl::Ref<sl::Camera> sceneCamera;          // the touch ray is cast through it
    sl::Ref<sl::Camera> canvasCam;            // its orthographic size offsets uv to canvas
    std::shared_ptr<sl::Sprite> cursorPaint;  // cursor in PAINT mode
    std::shared_ptr<sl::Sprite> cursorDecal;  // the decal chosen; the cursor in DECAL mode
    std::shared_ptr<sl::RenderTexture> canvasTexture;
    std::shared_ptr<sl::Material> baseMaterial;  // the canvas base quad's material
    int32_t carLayer = 1 << 10;                  // layers the touch ray may hit: paint surfaces

    Painter_BrushMode mode = Painter_BrushMode::PAINT;
    float brushSize = 0;
    sl::Color brushColor{75 / 255.0f, 150 / 255.0f, 1, 1};
    int brushCounter = 0;  // stamp attempts since the last bake
    int MAX_BRUSH_COUNT = 1000;
    float decalSize = 0;
    float decalRot = 0;  // degrees
    bool saving = false;
    bool isPainting = false;
    bool HaveToSave = false;
    std::vector<SaveBrushAndNb> allBrushes;  // unbaked stamps, oldest first
    int nbBrushFromLastClick = 0;
    std::string currentFilePath;

    /// Forgets the stroke list (the objects stay) and the stroke count; painting begins.
    void Init();
    void SetBrushMode(Painter_BrushMode newMode);
    /// Stamp and cursor scale in PAINT mode = 2 × the slider value.
    void SetBrushSize(float newBrushSize);
    void SetBrushColor(sl::Color c);
    void SetDecalSprite(std::shared_ptr<sl::Sprite> s);
    /// Decal rotation in degrees; also turns the newest unbaked decal.
    void SetDecalRotation(float newY);
    /// Decal scale = 0.25 × the slider value; also resizes the newest unbaked decal.
    void SetDecalSize(float newSize);
    /// Removes the last stroke's stamps, unless a bake took some of them.
    void UndoLastBrush();
    /// Destroys every unbaked stamp.
    void ClearBrushes();
    /// Bakes the stamps into the base; with `SaveOnHDD` also writes `currentFilePath`.
    void SaveTexture(bool SaveOnHDD);
    void SaveTextureOnHDD(const std::string& filePath);

    /// The texture the last bake made (the base the canvas shows), or null before any.
    const std::shared_ptr<sl::Texture>& bakedTexture() const { return baked_; }

    void update() override;

private:
    struct Pointer {
        bool pressed = false, released = false, held = false;
        sl::Vec2 at{0, 0};
        int id = -1;
    };
    Pointer primaryPointer() const;
    /// Canvas position of the texture coordinate under the pointer; false off the car.
    bool HitTestUVPosition(sl::Vec3& canvasPosition) const;
    /// One stamp attempt at the pointer.
    void DoAction();
    void UpdateBrushCursor();
    void HideCursor();
    void SetCursorScale(float scale);
    void SetCursorRotation(float degrees);
    /// The newest unbaked decal stamp, or null.
    sl::Transform* LastDecal() const;
    /// Destroys the stamp objects and empties the list (the stroke count is kept).
    void DestroyStamps();
    /// The canvas as it looks now (stamps included, cursor hidden), as a new RGB24 texture.
    std::shared_ptr<sl::Texture> ReadCanvas();

    Pointer pointer_;
    std::shared_ptr<sl::Texture> baked_;
    int stampOrder_ = 0;  // draw order of the next stamp: newer stamps draw on top
};
