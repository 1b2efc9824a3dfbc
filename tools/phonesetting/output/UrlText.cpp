// Hides the secrets a URL may carry: provisioning servers take credentials in the user part or
// in tokens of the query.
#include "tools/phonesetting/output/UrlText.h"

#include "common/UrlText.h"

namespace cli {

std::string ShownUrl(const std::string& url, bool reveal) {
  return reveal ? url : ps::text::UrlWithoutSecrets(url);
}

}  // namespace cli
