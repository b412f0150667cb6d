/*
 * Pays the checkpoint's coins into the stored balance on each enable, then kills the engine of the
 * player's vehicle; a missing checkpoint or car skips only its own half.
 */
#include "game/ui/CoinPlus.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/EngineContext.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/Config.h"
#include "game/core/StoredKeys.h"
#include "game/missions/CheckpointSmash.h"
#include "game/vehicle/CarPhysics.h"

void CoinPlus::onEnable() {
    CheckpointSmash* checkpoint = Config::checkpointSmash.get();
    if (!checkpoint) {
        sl::Log::warning("CoinPlus: no checkpoint registered; no coins for this level");
    } else {
        sl::Prefs& prefs = engine().prefs();
        // Summed in 64 bits and capped: 2147483000 + 1000 would overflow an int, so 2147483647 is
        // stored. Negative Coins count as 0.
        const long long coin = (long long)StoredKeys::Coin.read(prefs) + std::max(0, checkpoint->Coins);
        StoredKeys::Coin.write(prefs, int(std::min(coin, 2147483647LL)));
        prefs.save();
    }
    if (CarPhysics* car = Config::MyPlayer.get())
        if (sl::VehicleController* vehicle = car->vehicle()) {
            vehicle->killEngine();
            vehicle->boost = 1;
            vehicle->exhaustFlame = false;
        }
}

SL_REGISTER_COMPONENT(CoinPlus) { (void)t; }
