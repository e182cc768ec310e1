#pragma once
// The bridge to OS classes through which the maker's companion library is reached. Unlike
// Device::callStatic it hands back objects and takes typed arguments, which the companion's
// factories and preference object need. Where a class is absent its factory returns null.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qs {

class BridgeObject;

// One argument of a bridge call: an OS object, a string, a 32-bit or a 64-bit integer.
struct BridgeArg {
    enum class Kind { Object, Text, Int, Long };
    Kind kind = Kind::Text;
    std::shared_ptr<BridgeObject> object;
    std::string text;
    std::int64_t number = 0;

    static BridgeArg of(std::shared_ptr<BridgeObject> o) { return {Kind::Object, std::move(o), {}, 0}; }
    static BridgeArg of(std::string s) { return {Kind::Text, nullptr, std::move(s), 0}; }
    static BridgeArg int32(std::int32_t v) { return {Kind::Int, nullptr, {}, v}; }
    static BridgeArg int64(std::int64_t v) { return {Kind::Long, nullptr, {}, v}; }
};

class BridgeObject {
public:
    virtual ~BridgeObject() = default;
    virtual void call(const std::string& method, const std::vector<BridgeArg>& args) = 0;
    virtual std::int32_t callInt(const std::string& method, const std::vector<BridgeArg>& args) = 0;
};

class CompanionBridge {
public:
    virtual ~CompanionBridge() = default;
    // The app's current activity; null where the platform has none.
    virtual std::shared_ptr<BridgeObject> currentActivity() = 0;
    // Calls a static factory of `className`; null when the class is absent.
    virtual std::shared_ptr<BridgeObject> callStaticObject(const std::string& className,
                                                           const std::string& method,
                                                           const std::vector<BridgeArg>& args) = 0;
};

}  // namespace qs
