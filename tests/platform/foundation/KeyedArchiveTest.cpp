#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>

using platform::Coding;
using platform::Data;
using platform::Date;
using platform::Error;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;
using platform::PlistArray;
using platform::PlistValue;

namespace {

struct Horizon : Coding {
    double latitude = 0, longitude = 0;
    std::string classNameForCoder() const override { return "Horizon"; }
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeDouble(latitude, "lat");
        c.encodeDouble(longitude, "lng");
    }
};

struct Pin : Coding {
    double latitude = 0;
    float altitude = 0, horizonAltitude = 0;
    int accuracy = 0;
    bool adjust = false;
    std::string name;
    Data blob;
    Date when;
    Horizon horizon;

    std::string classNameForCoder() const override { return "Pin"; }
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeDouble(latitude, "position_latitude");
        c.encodeFloat(altitude, "altitude_altitude");
        c.encodeFloat(horizonAltitude, "altitude_horizon");
        c.encodeInt(accuracy, "altitude_accuracy");
        c.encodeBool(adjust, "altitude_adjust_height_horizon");
        c.encodeString(name, "name");
        c.encodeData(blob, "blob");
        c.encodeDate(when, "when");
        c.encodeObject(horizon, "horizon");
        c.encodePropertyList(PlistArray{1, "two", 3.5}, "list");
    }
    static std::shared_ptr<Pin> createWithCoder(const KeyedUnarchiver& c) {
        auto p = std::make_shared<Pin>();
        p->latitude = c.decodeDoubleForKey("position_latitude");
        p->altitude = c.decodeFloatForKey("altitude_altitude");
        p->horizonAltitude = c.decodeFloatForKey("altitude_horizon");
        p->accuracy = c.decodeIntForKey("altitude_accuracy");
        p->adjust = c.decodeBoolForKey("altitude_adjust_height_horizon");
        p->name = c.decodeStringForKey("name").value_or("");
        p->blob = c.decodeDataForKey("blob").value_or(Data{});
        p->when = c.decodeDateForKey("when").value_or(Date());
        if (const auto h = c.decodeObjectForKey("horizon", "Horizon")) {
            p->horizon.latitude = h->decodeDoubleForKey("lat");
            p->horizon.longitude = h->decodeDoubleForKey("lng");
        }
        return p;
    }
};

Pin samplePin() {
    Pin p;
    p.latitude = 40.416775123456789;
    p.altitude = -32768.0f;
    p.horizonAltitude = 1.1754944e-38f;
    p.accuracy = -1;
    p.adjust = true;
    p.name = "Peña \"Vieja\" <3> & \x01 bell";
    p.blob = {0, 1, 254, 255};
    p.when = Date(7.5e8 + 0.5);
    p.horizon.latitude = -33.9;
    p.horizon.longitude = 151.2;
    return p;
}

}  // namespace

TEST(KeyedArchive, RoundTripKeepsEveryValue) {
    const Pin original = samplePin();
    const Data data = KeyedArchiver::archivedDataWithRootObject(original);
    Error error;
    const auto pin = KeyedUnarchiver::unarchivedObjectOfClass<Pin>(data, "Pin", &error);
    ASSERT_TRUE(pin) << error.localizedDescription;
    EXPECT_EQ(pin->latitude, original.latitude);
    EXPECT_EQ(pin->altitude, original.altitude);
    EXPECT_EQ(pin->horizonAltitude, original.horizonAltitude);
    EXPECT_EQ(pin->accuracy, -1);
    EXPECT_TRUE(pin->adjust);
    EXPECT_EQ(pin->name, original.name);
    EXPECT_EQ(pin->blob, original.blob);
    EXPECT_EQ(pin->when, original.when);
    EXPECT_EQ(pin->horizon.latitude, -33.9);
    EXPECT_EQ(pin->horizon.longitude, 151.2);

    const auto coder = KeyedUnarchiver::unarchiverForReadingFromData(data);
    ASSERT_TRUE(coder);
    EXPECT_EQ(coder->className(), "Pin");
    EXPECT_EQ(coder->decodePropertyListForKey("list"), PlistValue(PlistArray{1, "two", 3.5}));
    EXPECT_FALSE(coder->decodeObjectForKey("horizon", "Obstacle"));  // another class
}

TEST(KeyedArchive, AbsentAndMistypedKeysReadAsNothing) {
    struct Values : Coding {
        std::string classNameForCoder() const override { return "Values"; }
        void encodeWithCoder(KeyedArchiver& c) const override {
            c.encodeString("3.5", "text");
            c.encodeInt64(std::int64_t{1} << 40, "big");
            c.encodeDouble(-1e300, "tiny");
            c.encodeBool(true, "flag");
            c.encodeObject(Horizon(), "object");
            c.encodePropertyList(PlistValue(), "none");
        }
    };
    const auto c = KeyedUnarchiver::unarchiverForReadingFromData(KeyedArchiver::archivedDataWithRootObject(Values()));
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->containsValueForKey("missing"));
    EXPECT_FALSE(c->containsValueForKey("none"));
    EXPECT_TRUE(c->containsValueForKey("text"));
    EXPECT_EQ(c->decodeDoubleForKey("missing"), 0.0);
    EXPECT_FALSE(c->decodeBoolForKey("missing"));
    EXPECT_FALSE(c->decodeStringForKey("missing"));
    EXPECT_EQ(c->decodeDoubleForKey("text"), 0.0);  // a string is no number
    EXPECT_FALSE(c->decodeStringForKey("big"));
    EXPECT_FALSE(c->decodeDataForKey("text"));
    EXPECT_FALSE(c->decodeDateForKey("text"));
    EXPECT_FALSE(c->decodeObjectForKey("text"));
    EXPECT_EQ(c->decodeIntForKey("big"), INT_MAX);  // saturates
    EXPECT_EQ(c->decodeInt64ForKey("big"), std::int64_t{1} << 40);
    EXPECT_EQ(c->decodeIntForKey("tiny"), INT_MIN);
    EXPECT_EQ(c->decodeIntegerForKey("flag"), 1);
    EXPECT_EQ(c->decodeDoubleForKey("object"), 0.0);
}

TEST(KeyedArchive, CorruptDataIsAnErrorNotACrash) {
    const Data good = KeyedArchiver::archivedDataWithRootObject(samplePin());
    auto text = [](const char* s) { return Data(s, s + std::char_traits<char>::length(s)); };
    struct Case {
        Data data;
        long code;
    };
    const Case cases[] = {
        {Data{}, KeyedUnarchiver::CorruptArchive},
        {Data{0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x00, 0xff}, KeyedUnarchiver::CorruptArchive},
        {Data(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), KeyedUnarchiver::CorruptArchive},
        {text("<plist><dict/></plist>"), KeyedUnarchiver::CorruptArchive},
        {text("<plist><array/></plist>"), KeyedUnarchiver::CorruptArchive},
        {text("<plist><dict><key>$archiver</key><string>Other</string></dict></plist>"),
         KeyedUnarchiver::CorruptArchive},
        {text("<plist><dict><key>$archiver</key><string>SkyvelaKeyedArchive</string><key>$version</key>"
              "<integer>2</integer></dict></plist>"),
         KeyedUnarchiver::CorruptArchive},
        {text("<plist><dict><key>$archiver</key><string>SkyvelaKeyedArchive</string><key>$version</key>"
              "<integer>1</integer><key>$root</key><string>x</string></dict></plist>"),
         KeyedUnarchiver::CorruptArchive},
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(KeyedUnarchiver::unarchiverForReadingFromData(c.data, &error));
        EXPECT_EQ(error.domain, platform::kKeyedArchiveErrorDomain);
        EXPECT_EQ(error.code, c.code) << error.localizedDescription;
        EXPECT_FALSE(error.localizedDescription.empty());
    }
    Error error;
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObjectOfClass<Pin>(good, "Obstacle", &error));
    EXPECT_EQ(error.code, KeyedUnarchiver::UnexpectedClass);

    // Every truncation and a run of random byte changes either reads or reports; none crashes.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        const Data cut(good.begin(), good.begin() + static_cast<long>(n));
        if (const auto pin = KeyedUnarchiver::unarchivedObjectOfClass<Pin>(cut, "Pin")) {
            EXPECT_GE(n, good.size() - 20);
        }
    }
    std::mt19937 rng(42);
    for (int i = 0; i < 300; ++i) {
        Data bad = good;
        for (int k = 0; k < 3; ++k) bad[rng() % bad.size()] = static_cast<std::uint8_t>(rng());
        (void)KeyedUnarchiver::unarchivedObjectOfClass<Pin>(bad, "Pin");
    }
}
