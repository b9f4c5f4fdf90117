#pragma once
// Shared set-up of the photo model tests: an in-memory settings store and an English locale.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "photo/ApertureManager.h"
#include "photo/PhotoSettings.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"

namespace skyvela::test {

// Settings kept in memory, with the typed reads of the real store.
class MemoryUserDefaults : public platform::UserDefaults {
public:
    std::optional<platform::PlistValue> objectForKey(const std::string& key) const override {
        if (auto it = values.find(key); it != values.end()) return it->second;
        if (auto it = registered.find(key); it != registered.end()) return it->second;
        return std::nullopt;
    }
    long integerForKey(const std::string& key) const override { return value(key).integerValue(); }
    double doubleForKey(const std::string& key) const override { return value(key).doubleValue(); }
    float floatForKey(const std::string& key) const override { return static_cast<float>(value(key).doubleValue()); }
    bool boolForKey(const std::string& key) const override { return value(key).boolValue(); }
    std::optional<std::string> stringForKey(const std::string& key) const override {
        const auto v = value(key);
        if (const std::string* s = v.stringValue()) return *s;
        return std::nullopt;
    }
    std::optional<platform::Data> dataForKey(const std::string& key) const override {
        const auto v = value(key);
        if (const platform::Data* d = v.dataValue()) return *d;
        return std::nullopt;
    }
    void setObject(const platform::PlistValue& v, const std::string& key) override { values[key] = v; }
    void setInteger(long v, const std::string& key) override { values[key] = v; }
    void setDouble(double v, const std::string& key) override { values[key] = v; }
    void setFloat(float v, const std::string& key) override { values[key] = v; }
    void setBool(bool v, const std::string& key) override { values[key] = v; }
    void removeObjectForKey(const std::string& key) override { values.erase(key); }
    void registerDefaults(const platform::PlistDict& defaults) override {
        for (const auto& [k, v] : defaults) registered[k] = v;
    }
    bool synchronize() override {
        ++synchronizeCount;
        return true;
    }
    platform::PlistDict dictionaryRepresentation() const override {
        platform::PlistDict all = registered;
        for (const auto& [k, v] : values) all[k] = v;
        return all;
    }

    platform::PlistDict values;
    platform::PlistDict registered;
    int synchronizeCount = 0;

private:
    platform::PlistValue value(const std::string& key) const { return objectForKey(key).value_or(platform::PlistValue()); }
};

// Each test gets fresh settings, an English locale and the thirds aperture scale.
class PhotoTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Locale::setCurrentLocale(platform::Locale("en_US"));
        platform::Locale::setPreferredLanguages({"en"});
        defaults = std::make_shared<MemoryUserDefaults>();
        setPhotoUserDefaults(defaults);
        ApertureManager::sharedInstance().setCurrentApertureStopType(0);
    }
    void TearDown() override {
        setPhotoUserDefaults(nullptr);
        platform::Locale::resetCurrentLocale();
    }

    std::shared_ptr<MemoryUserDefaults> defaults;
};

}  // namespace skyvela::test
