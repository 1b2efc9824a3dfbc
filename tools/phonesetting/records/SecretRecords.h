// Records holding credentials (PPPoE, 802.1X, VPN, web login, PIN, the door's passwords, web
// relay and cloud upload): the record verb as the
// record table serves it ("NAME show" / "NAME set field=value ..."), with the credential
// fields shown masked unless "show --reveal" asks for them in clear.
#ifndef TOOLS_PHONESETTING_RECORDS_SECRETRECORDS_H
#define TOOLS_PHONESETTING_RECORDS_SECRETRECORDS_H

#include <string>
#include <vector>

#include "tools/phonesetting/records/Records.h"

namespace cli {

struct SecretRecordDescription {
  RecordDescription record;          // not indexed; Int and Text fields
  std::vector<std::string> secrets;  // names of its credential fields
};

// Registers the record's verb.
struct SecretRecordRegistrar {
  explicit SecretRecordRegistrar(const SecretRecordDescription* record);
};

}  // namespace cli

#define PS_CLI_SECRET_RECORD(description) \
  static const ::cli::SecretRecordRegistrar PS_CLI_CONCAT(cli_secret_record_, __LINE__)(&(description))

#endif
