/*
 * Registers named config probes; a linear search by name makes a repeated name replace its probe
 * in place.
 */
#include "engine/scene/DumpHooks.h"

namespace sl {

void DumpHooks::addConfigField(const std::string& name, ConfigProbe write) {
    for (auto& [n, probe] : config_)
        if (n == name) {
            probe = std::move(write);
            return;
        }
    config_.emplace_back(name, std::move(write));
}

}  // namespace sl
