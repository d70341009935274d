#pragma once
// The device's vibration: one short buzz of the phone, and a rumble of the game pad in hand.
//
//   if (Vibration::Enabled()) Vibration::Buzz(Vibration::kShortBuzzMs);
//
// The platform fills VibrationService (an Android backend asks the system vibrator); the
// desktop service has no motor of its own, so it writes the request to the log and counts it.
// The pad's rumble goes through the input layer and comes on top, whatever the service.

#include <memory>

#include "engine/core/engine.h"

namespace nr {

class VibrationService
{
public:
    virtual ~VibrationService() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

class DesktopVibration : public VibrationService
{
public:
    void Vibrate(int milliseconds) override;
    int Requests() const { return requests_; }
    int LastMilliseconds() const { return lastMilliseconds_; }

private:
    int requests_ = 0;
    int lastMilliseconds_ = 0;
};

// The engine module that holds the platform's service.
class Vibration : public EngineModule
{
public:
    // The stored setting the player switches in the sound panel.
    static constexpr const char* kStateKey = "VibrationState";
    static constexpr int kShortBuzzMs = 400;

    static Vibration* TryGet();
    // The player has vibration on: "VibrationState" stored as exactly 1 (missing reads 0).
    static bool Enabled();
    // One buzz through the service and the pad's rumble; nothing checks the setting here.
    static void Buzz(int milliseconds);

    void SetService(std::unique_ptr<VibrationService> service) { service_ = std::move(service); }
    VibrationService* Service() const { return service_.get(); }
    DesktopVibration* Desktop() const { return dynamic_cast<DesktopVibration*>(service_.get()); }

private:
    std::unique_ptr<VibrationService> service_;
};

// Adds the module with the desktop service.
Vibration& InstallVibration(Engine& engine);

}  // namespace nr
