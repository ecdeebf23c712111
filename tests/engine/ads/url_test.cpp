// Opening addresses: only store and web addresses, query values encoded, recorded when
// there is no window.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/url.h"

namespace {

TEST(Url, OpensOnlyStoreAndWebAddresses) {
    // The list of opened addresses is shared by the whole process, so entries left by an earlier
    // test would break the exact comparison below.
    eng::Url::clearOpened();
    eng::log::Capture cap;
    EXPECT_TRUE(eng::Url::open("market://details?id=com.truckrace.game"));
    EXPECT_TRUE(eng::Url::open("https://example.org/page"));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=a b", "xdg-open; rm -rf",
                            "", "market://"})
        EXPECT_FALSE(eng::Url::open(bad)) << bad;
    EXPECT_EQ(eng::Url::opened(), (std::vector<std::string>{"market://details?id=com.truckrace.game", "https://example.org/page"}));
    EXPECT_EQ(cap.errors(), 6);
}

TEST(Url, QueryValuesAreEncoded) {
    EXPECT_EQ(eng::Url::encodeQueryValue("com.truckrace.game"), "com.truckrace.game");
    // Encoding works on bytes, so é, two bytes in UTF-8, becomes %C3%A9.
    EXPECT_EQ(eng::Url::encodeQueryValue("a&b=c d/é"), "a%26b%3Dc%20d%2F%C3%A9");
}

}  // namespace
