#pragma once
// Small services of the system the application hands work to: the map SDK's key, reload requests
// for home-screen widgets, registration for remote (push) notifications, background tasks and
// sounds.
// Each is one replaceable instance, so tests can watch what the application asks of them.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class SystemServices {
public:
    virtual ~SystemServices() = default;
    static SystemServices& shared();
    // Installs another instance (tests); null puts a fresh default one back.
    static void setShared(std::shared_ptr<SystemServices> services);

    // The map SDK's API key (kept for the map layer; empty when none is configured).
    virtual void provideMapAPIKey(const std::string& key) { mapKey_ = key; }
    const std::string& mapAPIKey() const { return mapKey_; }

    // Asks the widgets of a kind to rebuild their timelines; counted per kind. The widget program
    // learns of it from "<container>/Widgets/<kind>.reloads", a counter replaced atomically on
    // each request (a kind that is not a plain name, or a failed write, only skips the file).
    virtual void reloadTimelinesOfKind(const std::string& kind);
    int reloadCount(const std::string& kind) const;
    // The counter file of a kind, none for a kind that is not a plain name.
    static std::string reloadCounterPath(const std::string& kind);

    // Registers the application for pushes of its cloud store (there is no push service on the
    // desktop: the registration is recorded).
    virtual void registerForRemoteNotifications() { registeredForRemote_ = true; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }

    // Work that should finish after the application left the front. The desktop never suspends a
    // process, so the expiry handler is kept but never called. Returns the task's identifier.
    virtual long beginBackgroundTask(std::function<void()> expirationHandler);
    virtual void endBackgroundTask(long identifier);
    std::size_t runningBackgroundTasks() const;

    // Plays a sound file (decoded by libavcodec, heard through SDL's audio), repeated
    // `numberOfLoops` more times (-1: until stopped); false when the file does not exist. A file
    // that cannot be decoded, or no audio device, plays silently. A vibration is only recorded.
    virtual bool playSound(const std::string& path, int numberOfLoops);
    virtual void stopSound();
    void vibrate() { ++vibrations_; }
    int vibrations() const { return vibrations_; }
    // The file being played, empty when none.
    const std::string& playingSound() const { return playing_; }

private:
    std::string mapKey_;
    std::map<std::string, int> reloads_;
    bool registeredForRemote_ = false;
    mutable std::mutex taskMutex_;
    std::map<long, std::function<void()>> backgroundTasks_;
    std::string playing_;
    int vibrations_ = 0;
    long nextTask_ = 1;
};

}  // namespace platform
