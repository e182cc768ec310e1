#pragma once
// The game-analytics service: design events (a name) and progression events (a status and a name).
#include <string>

namespace qs {

// Progression statuses; the game passes its own progression ids 1..3 as these values.
enum class ProgressionStatus : int { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class GameAnalyticsService {
public:
    virtual ~GameAnalyticsService() = default;
    virtual void initialize() = 0;
    virtual void newDesignEvent(const std::string& eventName) = 0;
    virtual void newProgressionEvent(ProgressionStatus status, const std::string& name) = 0;
};

}  // namespace qs
