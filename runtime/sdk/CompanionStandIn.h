#pragma once
// The OS bridge on platforms without the companion's classes (desktop, web, headless): there is
// no activity and every factory finds its class absent.
#include "platform/companion.h"

namespace qs {

class AbsentCompanionBridge : public CompanionBridge {
public:
    std::shared_ptr<BridgeObject> currentActivity() override { return nullptr; }
    std::shared_ptr<BridgeObject> callStaticObject(const std::string&, const std::string&,
                                                   const std::vector<BridgeArg>&) override {
        return nullptr;
    }
};

}  // namespace qs
