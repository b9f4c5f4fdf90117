#include <gtest/gtest.h>

#include "core/astro/EkDateTime.h"

using ephemeris::EkDateTime;

TEST(EkDateTime, Smoke) {
    EXPECT_DOUBLE_EQ(EkDateTime(2000, 1, 1, 12, 0).ModifiedJulianDay(), 51544.5);
}
