#include "platform/services/Analytics.h"

#include <mutex>

#include "platform/foundation/Json.h"
#include "platform/foundation/URLSession.h"

namespace platform {
namespace {

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<Analytics>& sharedInstance() {
    static std::shared_ptr<Analytics> instance = std::make_shared<Analytics>();
    return instance;
}

Json jsonOf(const PlistValue& value) {
    switch (value.type()) {
        case PlistValue::Type::String: return Json(*value.stringValue());
        case PlistValue::Type::Bool: return Json(value.boolValue());
        case PlistValue::Type::Integer: return Json(static_cast<long long>(value.integerValue()));
        case PlistValue::Type::Real: return Json(value.doubleValue());
        default: return Json();
    }
}

Json jsonOf(const PlistDict& dict) {
    Json out = Json::object();
    for (const auto& [key, value] : dict) out.set(key, jsonOf(value));
    return out;
}

}  // namespace

Analytics& Analytics::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    return *sharedInstance();
}

void Analytics::setShared(std::shared_ptr<Analytics> analytics) {
    std::lock_guard<std::mutex> lock(sharedMutex());
    sharedInstance() = analytics ? std::move(analytics) : std::make_shared<Analytics>();
}

void Analytics::configure() { configured_ = true; }

void Analytics::setAnalyticsCollectionEnabled(bool enabled) { analyticsEnabled_ = enabled; }

void Analytics::setCrashlyticsCollectionEnabled(bool enabled) { crashesEnabled_ = enabled; }

void Analytics::setEndpoint(const std::string& url) { endpoint_ = url; }

bool Analytics::isSending() const {
    return configured_ && analyticsEnabled_ && endpoint_.rfind("https://", 0) == 0;
}

void Analytics::setUserProperty(const std::optional<std::string>& value, const std::string& name) {
    if (!configured_ || !analyticsEnabled_) return;
    if (value)
        userProperties_[name] = PlistValue(*value);
    else
        userProperties_.erase(name);
    if (!isSending()) return;
    Json record = Json::object();
    record.set("user_property", Json(name));
    record.set("value", value ? Json(*value) : Json());
    send(record.dump());
}

void Analytics::logEvent(const std::string& name, const PlistDict& parameters) {
    if (!isSending()) return;
    Json record = Json::object();
    record.set("event", Json(name));
    record.set("parameters", jsonOf(parameters));
    record.set("user_properties", jsonOf(userProperties_));
    send(record.dump());
}

void Analytics::send(const std::string& json) {
    URLRequest request(endpoint_, 30.0, URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request.httpMethod = "POST";
    request.headers["Content-Type"] = "application/json";
    request.httpBody.assign(json.begin(), json.end());
    static std::shared_ptr<URLSession> session = URLSession::create(URLSessionConfiguration::ephemeralConfiguration());
    session->dataTask(request, [](const Data&, const std::optional<HTTPURLResponse>&, const std::optional<Error>&) {},
                      CompletionDelivery::SessionThread)
        ->resume();
}

}  // namespace platform
