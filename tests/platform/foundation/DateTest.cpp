#include "platform/foundation/Date.h"

#include <gtest/gtest.h>

using platform::Date;

TEST(Date, ReferenceDateIsTheStartOf2001) {
    EXPECT_DOUBLE_EQ(Date::fromTimeIntervalSince1970(978307200.0).timeIntervalSinceReferenceDate(), 0.0);
    EXPECT_DOUBLE_EQ(Date(86400.0).timeIntervalSince1970(), 978393600.0);
    EXPECT_LT(Date(1.0), Date(2.0));
    EXPECT_DOUBLE_EQ(Date(10).timeIntervalSinceDate(Date(4)), 6.0);
}
