// Handles are numbers handed out once and never again, looked up in a registry: a released or
// stale handle is recognised as such instead of being followed into freed memory.
#include "audioengine/Engine.h"

#include <cstdint>
#include <unordered_map>

namespace audioengine {

namespace {

enum Kind : int { kindSystem = 1, kindSound = 2, kindChannel = 3 };

struct Entry
{
    Kind kind;
    void* object;
};

// Never destroyed: objects a process leaves unreleased at exit stay reachable.
std::unordered_map<std::uintptr_t, Entry>& registry()
{
    static auto* map = new std::unordered_map<std::uintptr_t, Entry>();
    return *map;
}

std::uintptr_t nextId = 1;

std::uintptr_t add(Kind kind, void* object)
{
    const std::uintptr_t handle = (nextId++ << 4) | static_cast<std::uintptr_t>(kind);
    registry().emplace(handle, Entry{kind, object});
    return handle;
}

void* find(const void* handle, Kind kind)
{
    if (!handle)
        return nullptr;
    const auto& map = registry();
    const auto it = map.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == map.end() || it->second.kind != kind)
        return nullptr;
    return it->second.object;
}

} // namespace

FMOD_SYSTEM* registerSystem(System* s)
{
    return reinterpret_cast<FMOD_SYSTEM*>(add(kindSystem, s));
}

FMOD_SOUND* registerSound(Sound* s)
{
    return reinterpret_cast<FMOD_SOUND*>(add(kindSound, s));
}

FMOD_CHANNEL* registerChannel(Channel* c)
{
    return reinterpret_cast<FMOD_CHANNEL*>(add(kindChannel, c));
}

void unregister(const void* handle)
{
    registry().erase(reinterpret_cast<std::uintptr_t>(handle));
}

System* findSystem(FMOD_SYSTEM* h)
{
    return static_cast<System*>(find(h, kindSystem));
}

Sound* findSound(FMOD_SOUND* h)
{
    return static_cast<Sound*>(find(h, kindSound));
}

Channel* findChannel(FMOD_CHANNEL* h)
{
    return static_cast<Channel*>(find(h, kindChannel));
}

} // namespace audioengine
