/*
 * Adds sound to the generic ShopMenu: the base handles taps and purchases and calls the hooks
 * below, which play a music, store it or both. Everything heard goes through PlayMusic on the one
 * source audioMusic, so a new music replaces the last.
 */
#include "game/garage/MusicMenu.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/content/Resources.h"
#include "engine/runtime/Engine.h"
#include "game/core/SceneMusic.h"
#include "game/core/StoredKeys.h"
#include "game/garage/ShopOne.h"

void MusicMenu::onEnable() {
    ShopMenu::onEnable();
    PlayMusic(StoredKeys::musiccar.readClamped(engine().prefs(), 0, SceneMusic::kLastMusic));
}

void MusicMenu::onDisable() {
    ShopMenu::onDisable();
    if (sl::AudioSource* source = audioMusic.get()) source->stop();
}

// Loads "music/music" plus the number, so 3 gives "music/music3".
void MusicMenu::PlayMusic(int n) {
    sl::AudioSource* source = audioMusic.get();
    if (!source) return;
    n = std::clamp(n, 0, SceneMusic::kLastMusic);
    // This number stands for the scene's own music, which has no clip to load here, so the shop
    // goes quiet.
    if (n == SceneMusic::kSceneOwnMusic) {
        source->stop();
        return;
    }
    const std::string path = "music/music" + std::to_string(n);
    std::string error;
    auto clip = engine().resources().loadAsset<sl::AudioClip>(path, error);
    if (!clip) sl::Log::error("MusicMenu: music '" + path + "': " + error);
    // A failed load sets a null clip, so the previous music is not replayed under the new choice;
    // the next line then skips play.
    source->setClip(std::move(clip));
    if (source->clip()) source->play();
}

// Stores the list index, while the hooks play item.ID. onEnable passes the stored value to
// PlayMusic, so both name the same music only where an item's ID equals its list index.
void MusicMenu::Store(int index) {
    StoredKeys::musiccar.write(engine().prefs(), index);
    engine().prefs().save();
}

void MusicMenu::Apply(ShopOne& item, int index) {
    PlayMusic(item.ID);
    Store(index);
}

// Only lets the item be heard; the stored choice is untouched.
void MusicMenu::Preview(ShopOne& item) { PlayMusic(item.ID); }

void MusicMenu::StoreBought(ShopOne&, int index) { Store(index); }

// The registered names "allPlates" and "SelectedPlate" map to the inherited `items` and
// `Selected`. Their types are spelled out because those members belong to a base class.
SL_REGISTER_COMPONENT(MusicMenu) {
    t.base<ShopMenu>()
        .field("audioMusic", &MusicMenu::audioMusic)
        .field<std::vector<sl::Ref<ShopOne>>>("allPlates", &MusicMenu::items)
        .field<int>("SelectedPlate", &MusicMenu::Selected)
        .handler("OnClickPlate", &MusicMenu::OnClickPlate)
        .handler("OnClickUnlockBT", &MusicMenu::OnClickUnlockBT)
        .handler("PlayMusic", &MusicMenu::PlayMusic);
}
