#pragma once
// A race music of the free-mode music shop, owned under "iap-musiccar" N; its `goAir` marker
// shows when the music can be played.
#include "game/garage/ShopOne.h"

class MusicOne : public ShopOne {
public:
    sl::Ref<sl::GameObject> goAir;

    StoredKeys::Int ownedKey() const override { return StoredKeys::iapMusiccar(ID); }
    void RefreshUI() override;
};
