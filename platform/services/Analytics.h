#pragma once
// Usage analytics and crash reporting. Nothing is collected until the SDK is configured and its
// collection is switched on, and nothing leaves the device unless an endpoint (an https address,
// a setting of the application) is given: events and user properties then go to it as JSON
// posts. Without an endpoint the calls are accepted and dropped. Crash collection is a switch
// that is kept; no crash handler is installed.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.h"

namespace platform {

class Analytics {
public:
    virtual ~Analytics() = default;
    // The process's instance (an Analytics of this class unless another was installed).
    static Analytics& shared();
    // Installs another instance (tests); null puts a fresh default one back.
    static void setShared(std::shared_ptr<Analytics> analytics);

    // Starts the SDK when it is not started yet.
    virtual void configure();
    virtual bool isConfigured() const { return configured_; }
    virtual void setAnalyticsCollectionEnabled(bool enabled);
    virtual bool isAnalyticsCollectionEnabled() const { return analyticsEnabled_; }
    virtual void setCrashlyticsCollectionEnabled(bool enabled);
    virtual bool isCrashlyticsCollectionEnabled() const { return crashesEnabled_; }
    // None removes the property.
    virtual void setUserProperty(const std::optional<std::string>& value, const std::string& name);
    virtual void logEvent(const std::string& name, const PlistDict& parameters = {});

    // Where collected data goes; empty (the default), or anything but an https address, keeps
    // everything on the device.
    virtual void setEndpoint(const std::string& url);
    const std::string& endpoint() const { return endpoint_; }
    // True when a call would be sent now.
    bool isSending() const;

protected:
    // Sends one JSON record to the endpoint (the default posts it with the shared session).
    virtual void send(const std::string& json);

private:
    bool configured_ = false;
    bool analyticsEnabled_ = false;
    bool crashesEnabled_ = false;
    std::string endpoint_;
    PlistDict userProperties_;
};

}  // namespace platform
