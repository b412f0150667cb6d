#pragma once
// The free-mode race music shop: it plays the stored music when it opens, plays a tapped
// music, stores the list index of an available one in "musiccar" (the race plays it), and
// falls silent when it is left.
#include "game/garage/ShopMenu.h"

namespace sl {
class AudioSource;
}

class MusicMenu : public ShopMenu {
public:
    sl::Ref<sl::AudioSource> audioMusic;

    void onEnable() override;
    void onDisable() override;
    void OnClickPlate(int i) { OnClickItem(i); }
    /// Music n, clamped to 0..5; music 1 is silence.
    void PlayMusic(int n);

protected:
    void Apply(ShopOne& item, int index) override;
    void Preview(ShopOne& item) override;
    void StoreBought(ShopOne& item, int index) override;
    const char* UnlockMessage() const override { return "Music unlocked !"; }
    bool MovesUnlockButton() const override { return true; }

private:
    void Store(int index);
};
