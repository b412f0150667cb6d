/*
 * Compares the balance with the last number shown on each enable and update, and rewrites the text
 * only when it differs.
 */
#include "game/ui/CoinsLabel.h"

#include "engine/content/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Config.h"

void CoinsLabel::Refresh() {
    // once_ lets the first write through even if the balance equals the initial shown_ of -1.
    if (once_ && shown_ == Config::COINS) return;
    if (sl::Text* text = gameObject().getComponent<sl::Text>()) {
        text->setText(caption + std::to_string(Config::COINS));
        shown_ = Config::COINS;
        once_ = true;
    }
}

SL_REGISTER_COMPONENT(CoinsLabel) { t.field("caption", &CoinsLabel::caption); }
