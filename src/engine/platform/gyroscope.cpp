#include "engine/platform/gyroscope.h"

#include <SDL.h>

#include "engine/core/loop/time.h"
#include "engine/core/maths/rotation.h"
#include "engine/core/runtime.h"

namespace Engine {

/// The first gyroscope that SDL offers, open while the service has users.
struct Gyroscope::Sensor {
    SDL_Sensor* device = nullptr;

    Sensor() {
        if (SDL_WasInit(SDL_INIT_SENSOR) == 0 && SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
        for (int i = 0; i < SDL_NumSensors(); ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO) {
                device = SDL_SensorOpen(i);
                break;
            }
        }
    }
    ~Sensor() {
        if (device) SDL_SensorClose(device);
    }
    /// Radians a second about the device's x, y and z axes.
    std::optional<Vec3> Rates() const {
        float data[3] = {};
        if (!device || SDL_SensorGetData(device, data, 3) != 0) return std::nullopt;
        return Vec3(data[0], data[1], data[2]);
    }
};

Gyroscope::Gyroscope() {
    step = Runtime::Current().AddStep(Phase::Input, [this] { Step(); }, 50);
}

Gyroscope::~Gyroscope() = default;

void Gyroscope::Acquire() {
    if (users++ == 0) sensor = std::make_unique<Sensor>();
}

void Gyroscope::Release() {
    if (users == 0) return;
    if (--users == 0) sensor.reset();
}

void Gyroscope::Step() {
    if (!sensor) return;
    const auto rates = sensor->Rates();
    if (!rates) return;
    const float seconds = Time::UnscaledDelta();
    const float angle = Length(*rates) * seconds;
    if (angle <= 0) return;
    // The device turns about its own axes, so the turn of this frame comes after the attitude it had.
    attitude = Normalized(attitude * AngleAxis(glm::degrees(angle), *rates / Length(*rates)));
}

}  // namespace Engine
