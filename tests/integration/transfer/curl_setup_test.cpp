// The transfer module sets libcurl up as it loads, on the first transfer or URL check, when the
// process may already run other threads (host/transfer/curl_session.cpp): that is sound only
// with a libcurl whose set-up is thread-safe.
#include <curl/curl.h>
#include <gtest/gtest.h>

namespace {

TEST(CurlSetupTest, LibcurlSetsItselfUpThreadSafely) {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->features & CURL_VERSION_THREADSAFE, 0) << "libcurl " << info->version;
}

}  // namespace
